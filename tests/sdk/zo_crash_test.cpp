// Crash capture: which log lines are reported, how their name, reason and stack are made, the
// uncaught-exception source, and the record a fatal signal leaves for the next launch.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/statics.h"
#include "sdk/fatal_signal_record.h"
#include "sdk/native_library.h"
#include "sdk/sdk_loader.h"
#include "sdk/zo_crash.h"
#include "sdk_test_support.h"

using sdk_test::BareGame;
using sdk_test::FakeCall;
using sdk_test::FakeSdk;

namespace {

class ZoCrashTest : public sdk_test::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        game = std::make_unique<BareGame>();
        SdkLoader::init();
        ASSERT_TRUE(ZoCrash::isInitialized());
        FakeSdk::Reset();
    }
    void TearDown() override {
        // The game goes before the base TearDown, so it still has the library and components it
        // was started with while it ends.
        game.reset();
        SdkTest::TearDown();
    }
    std::vector<FakeCall> Reports() { return FakeSdk::CallsTo("Zogame_ZoCrash_reportException2"); }

    std::unique_ptr<BareGame> game;
};

// A line written to the log and what should become of it. When reported is false, the last three
// fields are unused.
struct LogCase {
    const char* label;
    engine::LogType type;
    std::string text;
    std::string stack;
    bool reported;
    std::string name;
    std::string reason;
    std::string reportedStack;
};
// googletest finds this overload by the parameter's type and prints the label in place of the
// object's raw bytes.
void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.label;
}

class ZoCrashLog : public ZoCrashTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ZoCrashLog, ReportsErrorsAndExceptionsWithTheirNameReasonAndStack) {
    const LogCase& c = GetParam();
    engine::log().Write(c.type, c.text, c.stack);
    const auto reports = Reports();
    // A line that is not reported must not reach the library at all, not even as a printLog
    // summary.
    if (!c.reported) {
        EXPECT_TRUE(reports.empty()) << c.label;
        EXPECT_TRUE(FakeSdk::Calls().empty()) << c.label;
        return;
    }
    ASSERT_EQ(reports.size(), 1u) << c.label;
    EXPECT_EQ(reports[0].args, (std::vector<std::string>{"4", c.name, c.reason, c.reportedStack, "0"}))
        << c.label;
    // The SDK's log gets the summary first.
    const auto calls = FakeSdk::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "Zogame_ZoCrash_printLog");
    EXPECT_EQ(calls[0].args,
              (std::vector<std::string>{"5", "ReportException: " + c.name + " " + c.reason + "\n*********\n" +
                                                 c.reportedStack + "\n*********"}));
}

// "Unhandled Exception: System.IO.IOException: disk full at Foo.Bar () ..." shows the parsing: the
// name is the last part of the type, IOException, the reason ends before " at ", and each frame
// gets its own line without offset and file. An Exception line is split at its first colon only if
// the part before it contains "Exception": "routine: bad_alloc" does not qualify, and
// "SomeException happened" has no colon, so both keep their whole text under HostException. Plain
// errors are named HostError.
INSTANTIATE_TEST_SUITE_P(
    Lines, ZoCrashLog,
    ::testing::Values(
        LogCase{"warning", engine::LogType::Warning, "slow frame", "A.B ()", false, "", "", ""},
        LogCase{"log", engine::LogType::Log, "hello", "", false, "", "", ""},
        LogCase{"assert", engine::LogType::Assert, "Assertion failed", "A.B ()", false, "", "", ""},
        LogCase{"own line", engine::LogType::Error, "[CrashAgent] <Log> ReportException failed", "A.B ()",
                false, "", "", ""},
        LogCase{"plain error", engine::LogType::Error, "UIManager __AddBox PanelMain is not find",
                "PanelMain.AddBox (int kind) (at "
                "/projects/TripleHeap/Assets/Scripts/PanelMain.cs:42)\nMainMono.Update ()",
                true, "HostError", "UIManager __AddBox PanelMain is not find",
                "PanelMain.AddBox (int kind) (at /Assets/Scripts/PanelMain.cs:42)\nMainMono.Update ()\n"},
        LogCase{"empty error", engine::LogType::Error, "", "A.B ()", true, "HostError", "", "A.B ()\n"},
        LogCase{"named exception", engine::LogType::Exception,
                "NotSupportedException: Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'",
                "Boot:1", true, "NotSupportedException",
                "Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'", "Boot.1\n"},
        LogCase{"multi-line exception", engine::LogType::Exception,
                "InvalidOperationException:  first\nsecond  ", "A.B ()", true, "InvalidOperationException",
                "first\nsecond", "A.B ()\n"},
        LogCase{"exception without the word", engine::LogType::Exception, "routine: bad_alloc", "A.B ()",
                true, "HostException", "routine: bad_alloc", "A.B ()\n"},
        LogCase{"exception with no colon", engine::LogType::Exception, "SomeException happened", "A.B ()",
                true, "HostException", "SomeException happened", "A.B ()\n"},
        LogCase{"unhandled", engine::LogType::Error,
                "Unhandled Exception: System.IO.IOException: disk full at Foo.Bar () [0x00000] in <filename "
                "unknown>:0 at Baz.Qux ()",
                "", true, "IOException", "disk full", "Foo.Bar ()\nBaz.Qux ()\n"},
        LogCase{"unhandled without frames", engine::LogType::Error, "Unhandled Exception: .Odd: nothing here",
                "Main ()", true, ".Odd", "nothing here", "Main ()\n"},
        LogCase{
            "unhandled lua", engine::LogType::Error,
            "Unhandled Exception: LuaInterface.LuaScriptException: main.lua:3: oops stack traceback: [C]: in "
            "? [string \"main.lua\"]:3",
            "", true, "LuaScriptException", "main.lua:3: oops ", "[C]. in ?\n[string \"main.lua\"].3\n"},
        LogCase{"unhandled as a warning", engine::LogType::Warning, "Unhandled Exception: A.B: c at d", "",
                false, "", "", ""}),
    [](const ::testing::TestParamInfo<LogCase>& i) { return sdk_test::TestName(i.param.label); });

} // namespace

// Not inlined and not local, so that its frame is there and named (the test program exports
// its symbols).
[[gnu::noinline]] void LogWithoutAStack() {
    engine::log().Error("no stack given");
}

namespace {

// The stack taken for a line without one names functions and begins where the line was
// written, not in the log or the capture.
TEST_F(ZoCrashTest, AnEmptyStackIsReplacedByTheCurrentOne) {
    LogWithoutAStack();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& stack = reports[0].args[3];
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.back(), '\n') << "cleaned line by line";
    // rfind with position 0 tests for a prefix. The stack has to begin with the function that
    // wrote the line, which shows that the frames of the log and the capture above it were
    // removed.
    EXPECT_EQ(stack.rfind("LogWithoutAStack()", 0), 0u) << stack;
}

TEST(ZoCrash, TheReportersFramesComeOffTheTopOfAStack) {
    EXPECT_EQ(ZoCrash::WithoutReporterFrames("ZoCrash::handleException() [a+0x1]\n"
                                             "?? [a+0x9]\n"
                                             "engine::Log::Write() [a+0x2]\n"
                                             "Game::Save() [a+0x3]\n"
                                             "ZoCrash::later() [a+0x4]\n"),
              "Game::Save() [a+0x3]\nZoCrash::later() [a+0x4]\n");
    // An unnamed frame of the game's own stays.
    EXPECT_EQ(ZoCrash::WithoutReporterFrames("engine::Log::Write() [a+0x2]\n?? [a+0x5]\nmain [a+0x6]\n"),
              "?? [a+0x5]\nmain [a+0x6]\n");
    // A stack made up of reporter frames alone is returned whole, since cutting it would leave the
    // report with no stack.
    const std::string only = "ZoCrash::handleException() [a+0x1]\n";
    EXPECT_EQ(ZoCrash::WithoutReporterFrames(only), only);
    EXPECT_EQ(ZoCrash::WithoutReporterFrames(""), "");
}

struct CleanCase {
    const char* label;
    std::string in;
    std::string out;
};
void PrintTo(const CleanCase& c, std::ostream* os) {
    *os << c.label;
}
class ZoCrashStack : public ::testing::TestWithParam<CleanCase> {};

TEST_P(ZoCrashStack, CleansLineByLine) {
    EXPECT_EQ(ZoCrash::cleanStackTrace(GetParam().in), GetParam().out) << GetParam().label;
}

// With both "(at" and "/assets/" past the start of the line, the path before "/assets/" is cut and
// colons become dots just in the part before "(at": "A:B (int x) (at /proj/ASSETS/y.cs:3)" gives
// "A.B (int x) (at /ASSETS/y.cs:3)", its line number intact. If either is absent or opens the
// line, the path stays and every colon turns into a dot, as in "y.cs.3". A line that is kept ends
// in a newline, so a stack with nothing left is an empty string.
INSTANTIATE_TEST_SUITE_P(
    Rules, ZoCrashStack,
    ::testing::Values(
        CleanCase{"blank lines go, lines are trimmed", "  \n\n\tA.B ()  \r\n   \nC.D ()", "A.B ()\nC.D ()\n"},
        CleanCase{"path from /assets/ in any case", "A:B (int x) (at /proj/ASSETS/y.cs:3)",
                  "A.B (int x) (at /ASSETS/y.cs:3)\n"},
        CleanCase{"no /assets/: every colon a dot", "A.B () (at C:\\proj\\y.cs:3)",
                  "A.B () (at C.\\proj\\y.cs.3)\n"},
        CleanCase{"\"(at\" first on the line", "(at /x/assets/y.cs:3)", "(at /x/assets/y.cs.3)\n"},
        CleanCase{"\"/assets/\" first on the line", "/assets/y.cs:3 (at z)", "/assets/y.cs.3 (at z)\n"},
        CleanCase{
            "framework lines go",
            "System.Collections.Generic.List`1.ForEach ()\nShimEnumerator.MoveNext ()\nCrashAgent.Report ()\n"
            "Box..ctor ()\nKept.Line ()",
            "Kept.Line ()\n"},
        CleanCase{"nothing left", "\n \n", ""}),
    [](const ::testing::TestParamInfo<CleanCase>& i) { return sdk_test::TestName(i.param.label); });

TEST_F(ZoCrashTest, AnUncaughtBaseExceptionIsReportedButDerivedOnesAreLeftToTheLog) {
    // A derived exception, a thrown int and a null pointer are all passed over; only an object
    // whose own type is std::exception is reported from here.
    ZoCrash::onUncaughtExceptionHandler(std::make_exception_ptr(std::runtime_error("derived")));
    ZoCrash::onUncaughtExceptionHandler(std::make_exception_ptr(42));
    ZoCrash::onUncaughtExceptionHandler(nullptr);
    EXPECT_TRUE(Reports().empty());
    ZoCrash::onUncaughtExceptionHandler(std::make_exception_ptr(std::exception()));
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args[1], "exception");
    // The text of a bare std::exception depends on the standard library, so it is asked for rather
    // than spelled out.
    EXPECT_EQ(reports[0].args[2], std::exception().what());
    EXPECT_EQ(reports[0].args[4], "0");
}

TEST_F(ZoCrashTest, AnExceptionWithAMessageJoinsBoth) {
    const std::logic_error e("broken rule");
    ZoCrash::handleException(&e, "while loading", false);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args[1], "logic_error");
    // The name is the type without "std::", and the extra message follows what() after a newline
    // and three asterisks.
    EXPECT_EQ(reports[0].args[2], "broken rule\n***while loading");
}

TEST_F(ZoCrashTest, AutoQuitAsksTheSdkToEndTheAppAndSilencesLaterReports) {
    ZoCrash::setAutoQuitApplicationAfterReport(true);
    // The first report carries the quit flag "1". The second error is written normally but yields
    // no report, because the app has already been asked to end.
    engine::log().Error("first");
    engine::log().Error("second");
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args[4], "1");
}

TEST_F(ZoCrashTest, PrintLogFormatsItsArgumentsAndSkipsAnEmptyFormat) {
    ZoCrash::printLog(LogPriority::Warn, "{0}", "Error to parse the stack trace");
    // With the arguments "a" and "b", {1}-{0} gives "b-a", the doubled braces give "{x}", and {2}
    // stays as written because there is no third argument.
    ZoCrash::printLog(LogPriority::Info, "{1}-{0} {{x}} {2}", "a", "b");
    ZoCrash::printLog(LogPriority::Error, "");
    const auto calls = FakeSdk::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"3", "Error to parse the stack trace"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"2", "b-a {x} {2}"}));
}

TEST_F(ZoCrashTest, ALibraryWithoutTheReporterNeverFailsTheLogsWriter) {
    testing_support::TempDir empty;
    // The log's listener now meets a missing entry point when it tries to report. That failure has
    // to stay inside the capture, or any code that logs an error could be thrown out of its own
    // work.
    NativeLibrary::SetFolder(empty.path());
    EXPECT_NO_THROW(engine::log().Error("nobody to tell"));
    EXPECT_NO_THROW(engine::log().Write(engine::LogType::Exception, "NotSupportedException: gone"));
}

// Runs `crash` in a child process and returns the signal that ended it.
int CrashInChild(void (*crash)()) {
    const pid_t child = ::fork();
    // If the crash function returns, _exit ends the child at once, without running the exit
    // handlers and remaining tests it inherited from the parent.
    if (child == 0) {
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Zero means the child ended without a signal, so it cannot be mistaken for one the tests
    // expect.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

void Segfault() {
    std::raise(SIGSEGV);
}

// Nothing catches it on a thread of its own, so it ends the process through std::terminate.
void ThrowUncaught() {
    // The exception is a bare std::exception because that is the type the uncaught-exception
    // handler reports itself.
    std::thread([] { throw std::exception(); }).join();
}

TEST_F(ZoCrashTest, AFatalSignalLeavesARecordThatTheNextLaunchReportsOnce) {
    const std::filesystem::path record = game->dataDir() / "crash" / "pending-signal.txt";
    // The child still has to die of SIGSEGV: writing the record must not swallow the signal or
    // turn it into a normal exit.
    EXPECT_EQ(CrashInChild(&Segfault), SIGSEGV);
    ASSERT_TRUE(std::filesystem::exists(record));
    std::ifstream in(record);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, std::to_string(SIGSEGV) + " SIGSEGV");
    in.close();
    using std::filesystem::perms;
    // The file is readable and writable by its owner alone, and its folder is closed to everyone
    // else.
    EXPECT_EQ(std::filesystem::status(record).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::status(record.parent_path()).permissions() & perms::all, perms::owner_all);

    // The next launch: a new game over the same data folder.
    engine::statics::ResetAll();
    // The statics were dropped just before, so init runs as in a new process and finds the record
    // of the crashed one.
    SdkLoader::init();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args,
              (std::vector<std::string>{"4", "SIGSEGV", ZoCrash::kSignalReason,
                                        "fatal signal " + std::to_string(SIGSEGV) + " (SIGSEGV)\n", "0"}));
    EXPECT_FALSE(std::filesystem::exists(record));
    engine::statics::ResetAll();
    SdkLoader::init();
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(ZoCrashTest, ASignalsReportNamesTheRunsRecordingsThatItsRecordHoldsWhole) {
    const std::filesystem::path record = game->dataDir() / "crash" / "pending-signal.txt";
    // The record keeps one recording name per line, so the name with a line break cannot be stored
    // and is skipped; the names around it are still written.
    FatalSignalRecord::NameRecordings({"recordings/run-1.jsonl", "two\nlines.jsonl", "/runs/x.jsonl"});
    EXPECT_EQ(CrashInChild(&Segfault), SIGSEGV);
    // The names were set in this process before the fork, so they are cleared here to keep them
    // out of later records.
    FatalSignalRecord::NameRecordings({});
    std::string written;
    ASSERT_TRUE(engine::ReadFile(record, written));
    EXPECT_EQ(written, std::to_string(SIGSEGV) +
                           " SIGSEGV\nrecording recordings/run-1.jsonl\nrecording /runs/x.jsonl\n")
        << "a name that would break the record's lines is left out";

    // The crash cut the record short inside the second name.
    ASSERT_TRUE(engine::WriteFileAtomic(record, written.substr(0, written.size() - 4)));
    engine::statics::ResetAll();
    SdkLoader::init();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args.at(2),
              std::string(ZoCrash::kSignalReason) + "\nits recording: recordings/run-1.jsonl");
}

TEST_F(ZoCrashTest, ASymbolicLinkAtTheRecordIsRefusedAndNeverFollowed) {
    const std::filesystem::path record = game->dataDir() / "crash" / "pending-signal.txt";
    const std::filesystem::path elsewhere = game->dataDir() / "elsewhere.txt";
    // The target holds a well-formed record, so following the link would produce a report and fail
    // the check below.
    ASSERT_TRUE(engine::WriteFileAtomic(elsewhere, "11 SIGSEGV\n"));
    std::filesystem::create_symlink(elsewhere, record);

    // The next launch neither reports through the link nor arms a record there.
    engine::statics::ResetAll();
    SdkLoader::init();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(sdk_test::LogCount("The fatal signal record " + record.string() +
                                 " is a symbolic link; it is left alone and no record is kept"),
              2)
        << "said once reading it, once arming it";
    // The target now holds text that no record would contain, so a write through the link by the
    // crashing child would show.
    ASSERT_TRUE(engine::WriteFileAtomic(elsewhere, "mine\n"));
    // With no record armed, the signal must still end the child as usual.
    EXPECT_EQ(CrashInChild(&Segfault), SIGSEGV);
    std::string kept;
    ASSERT_TRUE(engine::ReadFile(elsewhere, kept));
    EXPECT_EQ(kept, "mine\n");
    EXPECT_TRUE(std::filesystem::is_symlink(record));
}

TEST_F(ZoCrashTest, AnUncaughtExceptionThatWasReportedLeavesNoRecord) {
    const std::filesystem::path record = game->dataDir() / "crash" / "pending-signal.txt";
    // An uncaught exception ends in SIGABRT, itself one of the recorded signals. As the exception
    // was already reported, a record would make the next launch report the same crash a second
    // time.
    EXPECT_EQ(CrashInChild(&ThrowUncaught), SIGABRT);
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(ZoCrashTest, AnUncaughtExceptionsReportsAreFlushedBeforeTheAbort) {
    // The stand-in keeps its calls in memory, which the abort takes along, except what a flush
    // put in this file.
    const std::filesystem::path flushed = game->dataDir() / "flushed.txt";
    // This is set before the fork so that the child inherits it. The file is how the child's
    // reports reach the parent.
    FakeSdk::KeepReportsOnFlush(flushed);
    EXPECT_EQ(CrashInChild(&ThrowUncaught), SIGABRT);
    std::string reports;
    ASSERT_TRUE(engine::ReadFile(flushed, reports)) << "nothing flushed before the abort";
    // The file lists the report types in the order they were made: HostException from the log line
    // written for the exception, then "exception" from the handler itself.
    EXPECT_EQ(reports, "HostException\nexception\n") << "the log line's report and the uncaught one";
}

TEST(ZoCrashSignalRecord, NamesTheFiveFatalSignals) {
    EXPECT_STREQ(FatalSignalRecord::Name(SIGSEGV), "SIGSEGV");
    EXPECT_STREQ(FatalSignalRecord::Name(SIGABRT), "SIGABRT");
    EXPECT_STREQ(FatalSignalRecord::Name(SIGBUS), "SIGBUS");
    EXPECT_STREQ(FatalSignalRecord::Name(SIGFPE), "SIGFPE");
    EXPECT_STREQ(FatalSignalRecord::Name(SIGILL), "SIGILL");
    // SIGTERM is an ordinary request to end, not a crash, so it has no name here.
    EXPECT_EQ(FatalSignalRecord::Name(SIGTERM), nullptr);
}

} // namespace
