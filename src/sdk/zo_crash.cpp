/*
 * Turns error lines of the engine log, exceptions that reach std::terminate and the signal record
 * of an earlier run into reports for the native crash library. ZoCrash::init reads the old record
 * first, then installs the sources. A log line goes from the listener to handleException, which
 * splits it into type, text and stack, and on to reportException, which cleans the stack and makes
 * the native call. A native call throws when its entry point is missing, so the outer handlers
 * catch and the inner methods let it pass. The state is atomic flags shared by all threads, plus
 * one flag per thread that marks a report under way.
 */
#include "sdk/zo_crash.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <typeinfo>

#include "engine/engine.h"
#include "sdk/fatal_signal_record.h"
#include "sdk/named_regex.h"
#include "sdk/sdk_guard.h"
#include "sdk/sdk_reset_hook.h"
#include "sdk/stack_trace.h"

namespace {

// Set while this thread reports: whatever the report path writes to the log is not a new crash.
thread_local bool t_reporting = false;

// Restores the earlier value, not false, so a nested scope that ends leaves the outer report still
// marked. The destructor also runs when the native call throws.
class ReportScope {
public:
    ReportScope() : outer_(t_reporting) { t_reporting = true; }
    ~ReportScope() { t_reporting = outer_; }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

private:
    bool outer_;
};

std::string Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(kSpace);
    // Without this, a string of nothing but spaces would reach substr with npos as its start and
    // throw.
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(kSpace);
    return std::string(s.substr(first, last - first + 1));
}

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty one matches everywhere and the loop would not
// end.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// ASCII letters only, as the frame paths are.
std::size_t FindNoCase(std::string_view hay, std::string_view needle) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Keeps the bound of the loop below simple; an empty needle is found at 0.
    if (needle.size() > hay.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && lower(hay[i + k]) == lower(needle[k]))
            ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

// "{0}", "{1}" ... as the SDK's log lines are written; "{{" and "}}" stand for braces.
std::string FormatPositional(std::string_view format, const std::vector<std::string>& args) {
    // Arguments go straight to the output and are not scanned again, so a reason that itself
    // contains "{1}" is printed as it is.
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and not an
        // argument in braces.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i);
            std::size_t index = 0;
            // "{}" has nothing between its braces, so it does not count as a placeholder and is
            // copied as text.
            bool digits = close != std::string_view::npos && close > i + 1;
            for (std::size_t k = i + 1; digits && k < close; ++k) {
                digits = format[k] >= '0' && format[k] <= '9';
                index = index * 10 + static_cast<std::size_t>(format[k] - '0');
            }
            // A placeholder with no matching argument, or with anything but digits inside, falls
            // through: the brace is copied and the rest follows character by character. With one
            // argument, "{0} {1}" keeps its "{1}".
            if (digits && index < args.size()) {
                out += args[index];
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Compiled on first use and then shared. \S+ is greedy, so the type runs to the last colon of the
// first word: "A:B: text" gives the type "A:B". A pattern that fails to compile throws here,
// inside the try of handleException.
const NamedRegex& ExceptionPattern() {
    static const NamedRegex r(R"(^(?<errorType>\S+):\s*(?<errorMessage>.*))", NamedRegex::kDotAll);
    return r;
}

const NamedRegex& UnhandledPattern() {
    static const NamedRegex r(R"(^Unhandled\s+Exception:\s*(?<exceptionName>\S+):\s*(?<exceptionDetail>.*))",
                              NamedRegex::kDotAll);
    return r;
}

// Only Debug maps to LogPriority::Log, the value handleException drops outright. Plain log lines
// become LogPriority::Debug and are held back by the report level instead.
LogPriority PriorityOf(engine::LogType type) {
    switch (type) {
    case engine::LogType::Debug:
        return LogPriority::Log; // the engine's own diagnostics: never reported
    case engine::LogType::Error:
        return LogPriority::Error;
    case engine::LogType::Assert:
        return LogPriority::Assert;
    case engine::LogType::Warning:
        return LogPriority::Warn;
    case engine::LogType::Log:
        return LogPriority::Debug;
    case engine::LogType::Exception:
        return LogPriority::Exception;
    }
    return LogPriority::Log;
}

// Null until the handler is installed, and also when there was none before.
std::terminate_handler g_previousTerminate = nullptr;

// Without an exception in flight, as when std::terminate is called directly, only the flush runs
// and the signal record stays armed for the abort.
[[noreturn]] void OnTerminate() {
    if (std::exception_ptr e = std::current_exception()) {
        // The runtime's part: an exception that nothing caught is written to the log first.
        try {
            std::rethrow_exception(e);
        } catch (...) {
            LogCurrentException();
        }
        ZoCrash::onUncaughtExceptionHandler(e);
        // Reported already; the abort that follows needs no record for the next launch.
        if (ZoCrash::isInitialized()) FatalSignalRecord::Disarm();
    }
    // The abort runs no exit handlers: the SDK's queued reports go to disk first.
    if (ZoCrash::isInitialized()) ZoCrash::flushReports();
    // Reached last because the earlier handler is not expected to return; the abort covers a null
    // handler and one that does return.
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

// An empty path means there is no engine yet or no data folder; both callers test for it before
// they touch the record.
std::filesystem::path SignalRecordPath() {
    if (!engine::Engine::Exists()) return {};
    const std::filesystem::path& data = engine::Engine::Get().config().dataDir;
    return data.empty() ? std::filesystem::path() : FatalSignalRecord::PathIn(data);
}

} // namespace

// The names also end up in reports: handleException puts "Host" before them when it finds no type,
// as in "HostError".
const char* LogPriorityName(LogPriority p) {
    switch (p) {
    case LogPriority::Log:
        return "Log";
    case LogPriority::Debug:
        return "Debug";
    case LogPriority::Info:
        return "Info";
    case LogPriority::Warn:
        return "Warn";
    case LogPriority::Assert:
        return "Assert";
    case LogPriority::Error:
        return "Error";
    case LogPriority::Exception:
        return "Exception";
    }
    return "Log";
}

void ZoCrash::init() {
    static SdkResetHook resetHook(&ZoCrash::reset);
    // Armed on each call, because the store drops its hooks once it has run them.
    resetHook.Arm();
    const std::filesystem::path record = SignalRecordPath();
    // Read before this run arms its own record at the same place.
    const std::optional<FatalSignalRecord::Pending> pending =
        record.empty() ? std::nullopt : FatalSignalRecord::Read(record);
    try {
        if (registerHostExceptionHandler()) isInitialized_.store(true);
    } catch (...) {
        return; // not installed: the capture stays silent
    }
    if (!pending) return;
    try {
        // Not "uncaught": a crash of the previous run must never make the SDK end this one.
        std::string reason = kSignalReason;
        // The recording plays the run again, up to its crash.
        for (const std::string& file : pending->recordings)
            reason += "\nits recording: " + file;
        // Goes past handleException, so the report level does not apply. The text given as stack
        // is not empty, which keeps reportException from taking the current stack, that of this
        // start-up and not of the crash.
        reportException(false, pending->name, reason,
                        "fatal signal " + std::to_string(pending->number) + " (" + pending->name + ")");
        // Reached only when the report did not throw.
        FatalSignalRecord::Remove(record);
    } catch (...) {
        // Kept for a launch whose SDK can take the report.
    }
}

bool ZoCrash::registerHostExceptionHandler() {
    // Zero stands for no listener, so calling this again does not add a second one that would
    // report each line twice.
    if (logListener_.load() == 0) {
        logListener_.store(engine::log().AddListener(
            [](const engine::LogEntry& e) { onHostLogCallbackHandler(e.text, e.stack, e.type); }));
    }
    // Once per process, and reset leaves it in place. A second installation would save OnTerminate
    // as its own predecessor, and it would then call itself without end.
    static std::once_flag terminateInstalled;
    std::call_once(terminateInstalled, [] { g_previousTerminate = std::set_terminate(&OnTerminate); });
    const std::filesystem::path record = SignalRecordPath();
    // Without a data folder only the record is missing; the other sources still report.
    if (!record.empty()) FatalSignalRecord::Install(record);
    return true;
}

void ZoCrash::reset() {
    // The exchange hands the id to one caller only, so the listener is removed once even if two
    // resets meet.
    if (const int id = logListener_.exchange(0)) engine::log().RemoveListener(id);
    FatalSignalRecord::Disarm();
    isInitialized_.store(false);
    uncaughtAutoReportOnce_.store(false);
    autoReportLogLevel_.store(LogPriority::Error);
    autoQuitApplicationAfterReport_.store(false);
}

void ZoCrash::printLogArgs(LogPriority priority, std::string_view format,
                           const std::vector<std::string>& args) {
    if (format.empty()) return;
    const sdk_binding::CString text(FormatPositional(format, args));
    ZoCrash_c::Zogame_ZoCrash_printLog(static_cast<std::int32_t>(priority), text.get());
}

void ZoCrash::onHostLogCallbackHandler(const std::string& condition, const std::string& stackTrace,
                                       engine::LogType type) {
    // The mark belongs to the thread, so lines that other threads write during a report are still
    // handled.
    if (t_reporting) return;
    try {
        // The last test holds once a report has asked the SDK to end the app; later lines are then
        // ignored.
        if (!isInitialized_.load() || Contains(condition, "[CrashAgent] <Log>") ||
            uncaughtAutoReportOnce_.load())
            return;
        handleException(PriorityOf(type), std::string(), condition, stackTrace, true);
    } catch (...) {
        // The log's writer must never see the capture fail; the loader has said what is missing.
    }
}

void ZoCrash::onUncaughtExceptionHandler(std::exception_ptr exception) {
    if (!exception) return;
    try {
        // The inner try only finds out the type. An exception thrown by handleException inside the
        // first handler is not caught by the catch (...) beside it, but by the outer one.
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& e) {
            // Only the base type itself; derived types are reported through their log line.
            if (typeid(e) != typeid(std::exception)) return;
            if (isInitialized_.load() && !uncaughtAutoReportOnce_.load())
                handleException(&e, std::string(), true);
        } catch (...) {
            return; // not a std::exception at all, so not the base type either
        }
    } catch (...) {
#ifndef NDEBUG
        engine::log().Info("CrashAgent: Failed to report uncaught exception");
#endif
    }
}

void ZoCrash::handleException(LogPriority priority, const std::string& name, const std::string& message,
                              const std::string& stackTrace, bool uncaught) {
    if (priority == LogPriority::Log || !isInitialized_.load()) return;
    // Only uncaught input is held to the level; a direct call with `uncaught` false passes at any
    // priority but Log. At the default level Error (5), Assert (4) is dropped and Exception (6)
    // goes through.
    if (uncaught &&
        static_cast<std::int32_t>(priority) < static_cast<std::int32_t>(autoReportLogLevel_.load()))
        return;
    std::string type;
    std::string text;
    std::string stack = stackTrace;
    if (!message.empty()) {
        try {
            // The test is case-sensitive: "NotSupportedException: no entry" splits into type and
            // text, while "exception: no entry" stays whole and is reported as "HostException".
            if (priority == LogPriority::Exception && Contains(message, "Exception")) {
                if (auto m = ExceptionPattern().Match(message, {"errorType", "errorMessage"})) {
                    type = Trim((*m)["errorType"]);
                    text = Trim((*m)["errorMessage"]);
                }
            } else if (priority == LogPriority::Error && message.starts_with("Unhandled Exception:")) {
                if (auto m = UnhandledPattern().Match(message, {"exceptionName", "exceptionDetail"})) {
                    type = Trim((*m)["exceptionName"]);
                    const std::size_t dot = type.rfind('.');
                    // Drops the namespace: "System.ArgumentException" becomes "ArgumentException".
                    if (dot != std::string::npos && dot > 0) type = type.substr(dot + 1);
                    const std::string detail = Trim((*m)["exceptionDetail"]);
                    const std::size_t p = detail.find(" at ");
                    // The frames follow the text on the same line. "bad value at A.B () at C.D ()"
                    // has p = 9: the text is "bad value", and the stack gains the lines "A.B ()"
                    // and "C.D ()".
                    if (p != std::string::npos && p > 0) {
                        text = detail.substr(0, p);
                        std::string rest = ReplaceAll(detail.substr(p + 3), " at ", "\n");
                        rest = ReplaceAll(rest, "in <filename unknown>:0", "");
                        rest = ReplaceAll(rest, "[0x00000]", "");
                        stack += "\n" + Trim(rest);
                    } else {
                        text = detail;
                    }
                    const std::size_t q = detail.find("stack traceback:");
                    // A Lua error carries its own traceback, so this replaces the text chosen
                    // above and adds to the stack. 16 is the length of "stack traceback:"; each "
                    // [" then starts a new line.
                    if (type == "LuaScriptException" && Contains(detail, ".lua") && q != std::string::npos &&
                        q > 0) {
                        text = detail.substr(0, q);
                        stack += "\n" + Trim(ReplaceAll(detail.substr(q + 16), " [", " \n["));
                    }
                }
            }
        } catch (...) {
            // Drops a half-finished split, so the report carries the whole message and the stack
            // as it came.
            type.clear();
            text.clear();
            stack = stackTrace;
        }
    }
    const std::string reason = text.empty() ? message : text;
    std::string reportName = name;
    // A name from the caller wins, then the parsed type, then "Host" with the priority.
    if (reportName.empty())
        reportName = type.empty() ? std::string("Host") + LogPriorityName(priority) : type;
    reportException(uncaught, reportName, reason, stack);
}

void ZoCrash::handleException(const std::exception* exception, const std::string& message, bool uncaught) {
    if (!exception || !isInitialized_.load()) return;
    // typeid on the dereferenced pointer gives the type of the object thrown, not std::exception.
    const std::string name = ExceptionTypeName(typeid(*exception));
    std::string reason = exception->what();
    if (!message.empty()) reason += "\n***" + message;
    // A C++ exception carries no frames of its own; the report takes the current stack.
    reportException(uncaught, name, reason, std::string());
}

std::string ZoCrash::cleanStackTrace(const std::string& stackTrace) {
    std::string out;
    std::size_t start = 0;
    // `start` passes the size after the last line, which ends the loop; an empty stack makes one
    // pass and yields an empty string.
    while (start <= stackTrace.size()) {
        std::size_t end = stackTrace.find('\n', start);
        if (end == std::string::npos) end = stackTrace.size();
        const std::string line = Trim(std::string_view(stackTrace).substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        if (line.starts_with("System.Collections.Generic.") || line.starts_with("ShimEnumerator") ||
            line.starts_with("CrashAgent") || Contains(line, "..ctor"))
            continue;
        const std::size_t a = FindNoCase(line, "(at");
        const std::size_t b = FindNoCase(line, "/assets/");
        // "A:B () (at /build/Assets/F.cs:12)" becomes "A.B () (at /Assets/F.cs:12)": the path is
        // cut down to the assets folder and its colon before the line number survives. In other
        // lines every colon turns into a dot.
        if (a == std::string::npos || a == 0 || b == std::string::npos || b == 0)
            out += ReplaceAll(line, ":", ".");
        else
            out += ReplaceAll(line.substr(0, a), ":", ".") + "(at " + line.substr(b);
        out += '\n';
    }
    return out;
}

std::string ZoCrash::WithoutReporterFrames(const std::string& stack) {
    // The log and the capture hand a line down through these before the stack is taken; the
    // report is about where the line was written.
    static constexpr std::string_view kReporter[] = {"ZoCrash::", "engine::Log::", "std::function<",
                                                     "std::_Function_handler<", "void std::__invoke"};
    // Unnamed frames (local helpers, lambdas) among them go too.
    std::size_t at = 0, cut = 0;
    while (at < stack.size()) {
        const std::string_view line(stack.data() + at, stack.size() - at);
        const bool reporter = std::any_of(std::begin(kReporter), std::end(kReporter),
                                          [&](std::string_view r) { return line.substr(0, r.size()) == r; });
        // Stops at the first frame of other code, so reporter names deeper in the stack stay.
        if (!reporter && line.substr(0, 3) != "?? ") break;
        const std::size_t end = stack.find('\n', at);
        at = end == std::string::npos ? stack.size() : end + 1;
        if (reporter) cut = at;
    }
    // A stack made only of the reporter's frames says more than none.
    return cut < stack.size() ? stack.substr(cut) : stack;
}

void ZoCrash::flushReports() {
    try {
        ZoCrash_c::Zogame_ZoCrash_flushReports();
    } catch (...) {
        // A phone's SDK has no such call; nothing else is owed here.
    }
}

void ZoCrash::reportException(bool uncaught, const std::string& name, const std::string& reason,
                              const std::string& stackTrace) {
    if (name.empty()) return;
    ReportScope scope;
    // The reporter's frames must go before cleanStackTrace runs, since it turns the "::" they are
    // recognised by into dots. The 1 leaves out this method's own frame.
    std::string stack = stackTrace.empty() ? WithoutReporterFrames(CurrentStackTrace(1)) : stackTrace;
    if (stack.empty()) {
        stack = "Empty";
    } else {
        try {
            // If this throws, nothing is assigned and the report goes out with the stack
            // uncleaned.
            stack = cleanStackTrace(stack);
        } catch (...) {
            try {
                printLog(LogPriority::Warn, "{0}", "Error to parse the stack trace");
            } catch (...) {
            }
        }
    }
    try {
        printLog(LogPriority::Error, "ReportException: {0} {1}\n*********\n{2}\n*********", name, reason,
                 stack);
    } catch (...) {
        // The summary is only a log line; the report itself may still get through.
    }
    const bool quit = uncaught && autoQuitApplicationAfterReport_.load();
    // Set before the native call, so lines logged while the app is being ended are not reported. A
    // report that does not ask to quit clears it.
    uncaughtAutoReportOnce_.store(quit);
    const sdk_binding::CString n(name);
    const sdk_binding::CString r(reason);
    const sdk_binding::CString s(stack);
    // The three copies above live until this returns. A missing entry point throws from here to
    // the caller.
    ZoCrash_c::Zogame_ZoCrash_reportException2(kCategory, n.get(), r.get(), s.get(),
                                               sdk_binding::ToNative(quit));
}
