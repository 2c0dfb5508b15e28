// The built game in --control mode as a client's process sees it: a signal or a reader that
// has gone away ends the session with the settings saved and exit status 0.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

// The game started headless under --control, its stdin and stdout on pipes to the test.
class Game {
public:
    explicit Game(const std::filesystem::path& data) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        const std::string dataDir = data.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // The test ignores SIGPIPE for itself; the game starts as a shell would start it.
            std::signal(SIGPIPE, SIG_DFL);
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::execl(TRIPLEHEAP_GAME, "tripleheap", "--headless", "--control", "--seed", "1", "--data-dir",
                    dataDir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Game() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        CloseStdout();
        if (in_ >= 0) ::close(in_);
    }

    bool started() const { return pid_ > 0; }
    void Signal(int signal) { ::kill(pid_, signal); }
    bool Send(const std::string& line) {
        const std::string text = line + "\n";
        return ::write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The next answer, or "" when none comes in a long while.
    std::string Answer() {
        std::string line;
        char c;
        while (line.empty() || line.back() != '\n') {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 30'000) <= 0 || ::read(out_, &c, 1) != 1) return {};
            line += c;
        }
        return line;
    }
    void CloseStdout() {
        if (out_ >= 0) ::close(out_);
        out_ = -1;
    }
    // The exit status, or none when the game is still running after a long while: then the
    // destructor kills it.
    std::optional<int> Wait() {
        for (int i = 0; i < 600 && !status_; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                ::usleep(50'000);
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::optional<int> status_;
};

// The main scene is in after frame 114; the first-run settings are written then.
const char* const kIntoTheMainScene = R"({"cmd":"step","frames":120})";

// Writes to a game that has exited fail instead of ending the test.
class IgnoringSigpipe {
public:
    IgnoringSigpipe() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
    ~IgnoringSigpipe() { std::signal(SIGPIPE, previous_); }

private:
    void (*previous_)(int);
};

bool ExitedCleanly(const std::optional<int>& status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

} // namespace

TEST(ControlProcess, ASignalSavesAndExitsWhileStdinStaysOpen) {
    IgnoringSigpipe ignoring;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir data;
        Game game(data.path());
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.Send(kIntoTheMainScene));
        ASSERT_NE(game.Answer().find("\"ok\":true"), std::string::npos) << strsignal(signal);
        game.Signal(signal);
        EXPECT_TRUE(ExitedCleanly(game.Wait())) << strsignal(signal);
        EXPECT_TRUE(std::filesystem::is_regular_file(data.path() / "settings.json")) << strsignal(signal);
    }
}

TEST(ControlProcess, ASignalEndsALongStepAtTheNextFrame) {
    IgnoringSigpipe ignoring;
    TempDir data;
    Game game(data.path());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.Send(kIntoTheMainScene));
    ASSERT_NE(game.Answer().find("\"ok\":true"), std::string::npos);
    // Some seconds of frames; the signal comes once they are under way.
    ASSERT_TRUE(game.Send(R"({"cmd":"step","frames":10000000})"));
    ::usleep(200'000);
    game.Signal(SIGTERM);
    const std::string answer = game.Answer();
    ASSERT_FALSE(answer.empty()) << "the step it was running is answered";
    EXPECT_LT(nlohmann::json::parse(answer)["frame"].get<long long>(), 10'000'120);
    EXPECT_TRUE(ExitedCleanly(game.Wait()));
}

TEST(ControlProcess, AClosedStdoutEndsTheSessionQuietly) {
    IgnoringSigpipe ignoring;
    TempDir data;
    Game game(data.path());
    ASSERT_TRUE(game.started());
    game.CloseStdout();
    // Stdin stays open: only the failed answer can end the session.
    for (int i = 0; i < 3; ++i)
        game.Send(kIntoTheMainScene);
    const std::optional<int> status = game.Wait();
    ASSERT_TRUE(status);
    EXPECT_FALSE(WIFSIGNALED(*status)) << strsignal(WTERMSIG(*status));
    EXPECT_TRUE(ExitedCleanly(status));
    EXPECT_TRUE(std::filesystem::is_regular_file(data.path() / "settings.json"));
}
