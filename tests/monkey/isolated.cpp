#include "monkey/isolated.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/file_io.h"

namespace monkey {

namespace {

// The status of a child whose game broke a rule; 0 is a game that kept every rule.
constexpr int kBrokeARule = 3;

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[i + 1] == 'n' ? '\n' : s[i + 1];
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

void WriteAll(int fd, const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

[[noreturn]] void RunChild(const std::filesystem::path& scratch, const GameSetup& setup, const Plan& plan,
                           unsigned timeoutSeconds) {
    // The game's data folders go into the scratch folder, which the parent removes whatever
    // became of the child.
    ::setenv("TMPDIR", scratch.c_str(), 1);
    const int out = ::open((scratch / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::close(out);
    }
    const int steps = ::open((scratch / "steps.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    bool broke = false;
    ::alarm(timeoutSeconds); // the boot, before the first action
    Play(setup, plan, [&](char tag, const std::string& text) {
        broke = broke || tag == 'V';
        // Each action has its time: a game caught in a loop ends, and the others go on.
        if (tag == 'A') ::alarm(timeoutSeconds);
        // One write a line: what was written before a crash is whole.
        WriteAll(steps, std::string(1, tag) + " " + Escape(text) + "\n");
    });
    ::close(steps);
    // Through exit, so that the leak checker has its say.
    std::exit(broke ? kBrokeARule : 0);
}

std::string Crash(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGALRM) return "timeout";
        const char* name = ::strsignal(sig);
        return "crash: signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
    }
    return "crash: exit status " + std::to_string(WEXITSTATUS(status));
}

// A sanitizer's report names the fault: the rule a shrunk game must break again.
std::string FaultOf(const std::string& output, const std::string& fallback) {
    for (const char* marker : {"ERROR: AddressSanitizer: ", "ERROR: LeakSanitizer: "}) {
        const std::size_t at = output.find(marker);
        if (at == std::string::npos) continue;
        const std::size_t from = at + std::strlen(marker);
        const std::size_t end = output.find_first_of(" \n", from);
        return "crash: " + output.substr(from, end - from);
    }
    if (output.find("runtime error:") != std::string::npos) return "crash: undefined behaviour";
    return fallback;
}

// The report from its first line on, else the end of what was printed.
std::string ReportOf(const std::string& output) {
    // Whole: a stack of template frames runs to thousands of characters a line.
    constexpr std::size_t kMax = 256000;
    std::size_t at = output.find("ERROR: ");
    if (at == std::string::npos) at = output.find("runtime error:");
    if (at != std::string::npos) {
        const std::size_t line = output.rfind('\n', at);
        return output.substr(line == std::string::npos ? 0 : line + 1, kMax);
    }
    return output.size() > kMax ? output.substr(output.size() - kMax) : output;
}

} // namespace

IsolatedGame::IsolatedGame(const GameSetup& setup, const Plan& plan, unsigned timeoutSeconds) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tripleheap-monkey-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) scratch_ = made;
    // What this process still holds in its buffers must not be written twice.
    std::cout.flush();
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) RunChild(scratch_, setup, plan, timeoutSeconds);
}

IsolatedGame::~IsolatedGame() {
    std::error_code ec;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
}

Outcome IsolatedGame::Finish(int status) {
    if (pid_ < 0) {
        Outcome failed;
        failed.violation = Violation{"crash: no child", std::string("fork failed: ") + std::strerror(errno)};
        return failed;
    }
    std::string steps, printed;
    engine::ReadFile(scratch_ / "steps.txt", steps, nullptr, 1u << 30);
    engine::ReadFile(scratch_ / "output.txt", printed, nullptr, 1u << 30);
    OutcomeBuilder b;
    std::istringstream lines(steps);
    for (std::string line; std::getline(lines, line);)
        if (line.size() >= 2) b.Add(line[0], Unescape(line.substr(2)));
    Outcome out = std::move(b.outcome());
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool broke = WIFEXITED(status) && WEXITSTATUS(status) == kBrokeARule && out.violation;
    if (!clean && !broke) {
        // Killed, or a sanitizer ended it (perhaps after a rule broke: the crash says more).
        const std::string crash = Crash(status);
        std::string report = ReportOf(printed);
        if (report.empty())
            report = "the game " + std::string(crash == "timeout" ? "hung" : "died") +
                     " in its last action, " +
                     (out.actions.empty() ? std::string("before the first") : ToLine(out.actions.back()));
        out.violation = Violation{crash == "timeout" ? crash : FaultOf(printed, crash), report};
        out.output = printed;
    }
    return out;
}

Outcome PlayIsolated(const GameSetup& setup, const Plan& plan, unsigned timeoutSeconds) {
    IsolatedGame game(setup, plan, timeoutSeconds);
    int status = 0;
    while (game.pid() > 0 && ::waitpid(game.pid(), &status, 0) < 0 && errno == EINTR) {
    }
    return game.Finish(status);
}

} // namespace monkey
