#include "sdk/fatal_signal_record.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log.h"

namespace {

struct Handled {
    int number;
    const char* name;
};
// Both the installation and the name lookup walk this table, so a new signal needs only a row and
// a larger count.
constexpr std::array<Handled, 5> kSignals{{
    {SIGSEGV, "SIGSEGV"},
    {SIGABRT, "SIGABRT"},
    {SIGBUS, "SIGBUS"},
    {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},
}};

// Read by the handler, so plain storage and lock-free flags only.
char g_path[4096];
std::atomic<bool> g_armed{false};
std::atomic<bool> g_leftToJava{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// "recording <name>\n" lines, their length published once they are whole.
char g_recordings[16384];
std::atomic<std::size_t> g_recordingsLength{0};
std::atomic<FatalSignalRecord::LastWrites> g_lastWrites{nullptr};
static_assert(std::atomic<FatalSignalRecord::LastWrites>::is_always_lock_free);
// A sanitizer's handler after ours, or an abort on its way out, finds the writing done.
std::atomic<bool> g_written{false};
// What handled each signal before us, to pass a fault on to.
std::array<struct sigaction, kSignals.size()> g_previous{};

constexpr std::string_view kRecordingLine = "recording ";

// A stack overflow leaves no stack for the handler; it runs on this one instead (main thread).
alignas(16) char g_altStack[64 * 1024];

// A write may accept only part of the text, so the loop continues from where it stopped. On an
// error it gives up, which can leave a short record.
void WriteAll(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

void WriteRecord(int number) {
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return;
    char digits[16];
    int len = 0;
    for (unsigned v = static_cast<unsigned>(number); len == 0 || v > 0; v /= 10)
        digits[len++] = static_cast<char>('0' + v % 10);
    char line[64];
    std::size_t at = 0;
    while (len > 0)
        line[at++] = digits[--len];
    line[at++] = ' ';
    const char* name = FatalSignalRecord::Name(number);
    for (const char* p = name ? name : "SIGNAL"; *p && at < sizeof line - 1; ++p)
        line[at++] = *p;
    line[at++] = '\n';
    WriteAll(fd, line, at);
    WriteAll(fd, g_recordings, g_recordingsLength.load());
    ::close(fd);
}

void OnFatalSignal(int number, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (!g_written.exchange(true)) {
        if (FatalSignalRecord::LastWrites writes = g_lastWrites.load()) writes();
        if (g_armed.load()) WriteRecord(number);
    }
    std::size_t handled = 0;
    while (handled < kSignals.size() && kSignals[handled].number != number)
        ++handled;
    // A fault of the processor: the instruction faults again as the handler returns, now into
    // what handled it before, with the stack of the fault.
    if (info && info->si_code > 0 && handled < kSignals.size()) {
        ::sigaction(number, &g_previous[handled], nullptr);
        errno = savedErrno;
        return;
    }
    // Sent (kill, raise, abort): the default action ends the process as it would have without
    // us (core dump included).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(number, &dfl, nullptr);
    ::raise(number);
}

// Each missing folder made only for its owner, as the SDK's other folders are.
bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // Two results in one: an empty path gives false, an existing folder true.
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return !folder.empty();
    const std::filesystem::path parent = folder.parent_path();
    // The root is its own parent, so the comparison ends the recursion. A parent that could not be
    // made shows up as a failing mkdir below.
    if (!parent.empty() && parent != folder) MakePrivateFolder(parent);
    return ::mkdir(folder.c_str(), 0700) == 0 || std::filesystem::is_directory(folder, ec);
}

bool IsSymlink(const std::filesystem::path& path) {
    struct stat st {};
    // lstat examines the link itself, where stat would follow it; a missing file counts as no
    // link.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void RefuseSymlink(const std::filesystem::path& path) {
    engine::log().Warning("The fatal signal record " + path.string() +
                          " is a symbolic link; it is left alone and no record is kept");
}

void InstallHandlers() {
    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction sa {};
        sa.sa_sigaction = &OnFatalSignal;
        ::sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        ::sigaction(kSignals[i].number, &sa, &g_previous[i]);
    }
}

} // namespace

std::filesystem::path FatalSignalRecord::PathIn(const std::filesystem::path& dataDir) {
    return dataDir / "crash" / "pending-signal.txt";
}

const char* FatalSignalRecord::Name(int number) {
    for (const Handled& h : kSignals)
        if (h.number == number) return h.name;
    return nullptr;
}

bool FatalSignalRecord::Install(const std::filesystem::path& recordPath) {
    // Disarming first means that each failing return below leaves the handlers silent, and that
    // the path is not rewritten while armed.
    Disarm();
    if (g_leftToJava.load()) {
        engine::log().Debug(
            "The Java VM in this process handles the fatal signals; no signal record is kept");
        return false;
    }
    const std::string path = recordPath.string();
    // The buffer also holds the terminating NUL, so the longest path is 4095 bytes.
    if (path.empty() || path.size() >= sizeof g_path || !MakePrivateFolder(recordPath.parent_path()))
        return false;
    // The handler will not follow it either; said now, while there is a log to say it in.
    if (IsSymlink(recordPath)) {
        RefuseSymlink(recordPath);
        return false;
    }
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    static std::once_flag installed;
    // A later Install only changes the path and the flag.
    std::call_once(installed, InstallHandlers);
    // Must come after the copy, since the handler trusts g_path once this is set.
    g_armed.store(true);
    return true;
}

void FatalSignalRecord::Disarm() {
    g_armed.store(false);
}

void FatalSignalRecord::NameRecordings(const std::vector<std::string>& names) {
    g_recordingsLength.store(0);
    std::size_t at = 0;
    for (const std::string& name : names) {
        if (name.empty() || name.find('\n') != std::string::npos ||
            at + kRecordingLine.size() + name.size() + 1 > sizeof g_recordings)
            continue;
        std::memcpy(g_recordings + at, kRecordingLine.data(), kRecordingLine.size());
        at += kRecordingLine.size();
        std::memcpy(g_recordings + at, name.data(), name.size());
        at += name.size();
        g_recordings[at++] = '\n';
    }
    g_recordingsLength.store(at);
}

void FatalSignalRecord::SetLastWrites(LastWrites writes) {
    g_lastWrites.store(writes);
}

void FatalSignalRecord::LeaveSignalsToJava() {
    // This affects later Install calls only: it neither removes installed handlers nor disarms
    // them.
    g_leftToJava.store(true);
}

std::optional<FatalSignalRecord::Pending> FatalSignalRecord::Read(const std::filesystem::path& recordPath) {
    // Never waits on a named pipe in the record's place.
    const int fd = ::open(recordPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP) RefuseSymlink(recordPath);
        return std::nullopt;
    }
    if (struct stat st{}; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        engine::log().Warning("The fatal signal record " + recordPath.string() +
                              " is not a regular file; it is left alone and not read");
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; text.size() < sizeof g_recordings + 64 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    Pending p;
    std::istringstream fields(text.substr(0, text.find('\n')));
    fields >> p.number >> p.name;
    // Only whole lines: a name cut short by the crash names no file.
    for (std::size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size();) {
        const std::size_t end = text.find('\n', at + 1);
        if (end == std::string::npos) break;
        const std::string_view next(text.data() + at + 1, end - at - 1);
        if (next.starts_with(kRecordingLine) && next.size() > kRecordingLine.size())
            p.recordings.emplace_back(next.substr(kRecordingLine.size()));
        at = end;
    }
    // A record cut short by the crash still says that the run ended on a signal.
    if (const char* known = Name(p.number)) p.name = known;
    if (p.name.empty()) p.name = "SIGNAL";
    return p;
}

void FatalSignalRecord::Remove(const std::filesystem::path& recordPath) {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing.
    std::filesystem::remove(recordPath, ec);
}
