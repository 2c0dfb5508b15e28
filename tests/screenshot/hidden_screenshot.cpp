// A minimised window pauses the game: under a virtual X server with a small window manager
// (twm), xdotool minimises the game's window while it loads, the game then uses next to no
// CPU, goes on when the window is mapped again, and a stop request (SIGTERM) still ends it
// while it is minimised. It also opens at the size its data folder remembers.
//
// Usage: hidden_screenshot <tripleheap executable> <asset folder> <work folder>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "screenshot/picture.h"

using namespace screenshot;
using namespace std::chrono_literals;

namespace hidden_window {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Waits until `done` holds, checking every 50 ms for at most `limit`.
template <class F>
bool Await(F done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The CPU time the process has used, user and system, in clock ticks; -1 when it is gone.
long long CpuTicks(pid_t pid) {
    const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::vector<std::string> f;
    for (std::string s; fields >> s;)
        f.push_back(s);
    // From the state (field 3) on: utime and stime are fields 14 and 15.
    if (f.size() < 13) return -1;
    return std::stoll(f[11]) + std::stoll(f[12]);
}

// Waits for the process to end, at most `limit`; its exit code, -1 for a signal, -2 when it
// did not end (it is killed then).
int Reap(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    if (!Await([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Inside(const std::filesystem::path& exe, const std::filesystem::path& assets,
           const std::filesystem::path& work) {
    const auto data = work / "data", log = work / "game.log";
    std::filesystem::create_directories(data);
    std::ofstream(data / "window.json") << R"({"width": 300, "height": 624, "x": 40, "y": 30})";
    // Without a title bar; the fonts named are the X server's own.
    std::ofstream(work / "twmrc") << "NoTitle\nRandomPlacement\nUsePPosition \"on\"\nTitleFont \"fixed\"\n"
                                     "ResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                                     "IconManagerFont \"fixed\"\n";
    const pid_t wm = Spawn({"twm", "-f", (work / "twmrc").string()}, {}, work / "twm.out", work / "twm.err");
    const pid_t game =
        Spawn({exe.string(), "--data-dir", data.string(), "--assets", assets.string(), "--verbose"}, {},
              work / "game.out", log);
    bool ended = false;
    auto finish = [&](int rc) {
        if (!ended && game > 0) Reap(game, 0ms);
        ::kill(wm, SIGTERM);
        ::waitpid(wm, nullptr, 0);
        if (rc != 0 || failures > 0) std::fprintf(stderr, "the game's log:\n%s", Slurp(log).c_str());
        return rc != 0 ? rc : failures > 0 ? 1 : 0;
    };
    if (game < 0 || wm < 0) {
        std::fprintf(stderr, "FAILED: cannot start the game or twm (scripts/test.sh installs twm)\n");
        return finish(1);
    }

    if (Run({"timeout", "60", "xdotool", "search", "--sync", "--pid", std::to_string(game)}, {},
            work / "window.txt") != 0) {
        std::fprintf(stderr, "FAILED: no window of the game was found (is xdotool installed?)\n");
        return finish(1);
    }
    std::string window;
    std::istringstream(Slurp(work / "window.txt")) >> window;
    Run({"xdotool", "getwindowgeometry", window}, {}, work / "geometry.txt");
    Check(Slurp(work / "geometry.txt").find("Geometry: 300x624") != std::string::npos,
          "the window opens at the remembered size: " + Slurp(work / "geometry.txt"));

    // The window manager may still be starting: minimise until the game says it paused.
    bool paused = false;
    for (int tries = 0; tries < 30 && !paused; ++tries) {
        Run({"xdotool", "windowminimize", window});
        paused = Await([&] { return Slurp(log).find("the game pauses") != std::string::npos; }, 1000ms);
    }
    if (!paused) {
        std::fprintf(stderr, "FAILED: the minimised game did not pause\n");
        return finish(1);
    }

    // Loading draws every frame, which takes well over a core of software GL; paused, nothing
    // over ten seconds.
    const long long before = CpuTicks(game);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(10s);
    const long long used = CpuTicks(game) - before;
    const double wallTicks = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() *
                             double(::sysconf(_SC_CLK_TCK));
    Check(before >= 0 && used >= 0 && double(used) <= 0.02 * wallTicks,
          "a minimised game uses next to no CPU: " + std::to_string(used) + " ticks in " +
              std::to_string(wallTicks) + " ticks of wall time");

    Run({"xdotool", "windowmap", window});
    Check(Await([&] { return Slurp(log).find("the game goes on") != std::string::npos; }, 30000ms),
          "the game goes on when its window is mapped again");

    Run({"xdotool", "windowminimize", window});
    Check(Await([&] { return Count(Slurp(log), "the game pauses") == 2; }, 30000ms),
          "minimised again, the game pauses again");
    ::kill(game, SIGTERM);
    const int rc = Reap(game, 30000ms);
    ended = true;
    Check(rc == 0, "a stop request ends the minimised game, which exits with 0, not " + std::to_string(rc));
    Check(Slurp(data / "window.json").find("\"width\"") != std::string::npos &&
              Slurp(data / "settings.json").find("width") == std::string::npos,
          "the window's size stays in window.json, out of the settings");
    return finish(0);
}

int Main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <tripleheap> <assets> <work folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path exe = argv[1], assets = argv[2], work = argv[3];
    // Run again inside a virtual X server, where xdotool and twm reach the same display.
    if (!std::getenv("TRIPLEHEAP_HIDDEN_TEST_INSIDE")) {
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        ::setenv("TRIPLEHEAP_HIDDEN_TEST_INSIDE", "1", 1);
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
        const int rc = Run({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", self.string(), argv[0],
                            exe.string(), assets.string(), work.string()});
        if (rc < 0 || rc == 127)
            std::fprintf(stderr, "FAILED: xvfb-run did not run (scripts/test.sh installs it)\n");
        return rc;
    }
    return Inside(exe, assets, work);
}

} // namespace hidden_window
