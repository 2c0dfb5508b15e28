// A run played in the window with the mouse and a key, recorded, plays again headless to the
// same end: the window's real-time steps and the pointer as the window saw it. In the window
// it plays again at its pace, to the same end.
//
// Usage: record_screenshot <tripleheap executable> <asset folder> <work folder>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "app/recording_file.h"
#include "screenshot/picture.h"

using namespace screenshot;
using namespace std::chrono_literals;

namespace record_window {

std::string DigestSaid(const std::string& said) {
    std::smatch m;
    return std::regex_search(said, m, std::regex("digest: ([0-9a-f]{16})\n")) ? m[1].str() : "";
}

// Clicks at a point given as parts of the window's width and height from its top left.
void Click(const std::string& window, int width, int height, double x, double y) {
    Run({"xdotool", "mousemove", "--window", window, std::to_string(static_cast<int>(x * width)),
         std::to_string(static_cast<int>(y * height)), "mousedown", "1"});
    std::this_thread::sleep_for(100ms);
    Run({"xdotool", "mouseup", "1"});
    std::this_thread::sleep_for(400ms);
}

int Inside(const Places& p) {
    const auto data = p.work / "data", file = p.work / "run.jsonl", log = p.work / "game.log";
    const pid_t game = Spawn({p.exe.string(), "--data-dir", data.string(), "--assets", p.assets.string(),
                              "--seed", "9", "--lang", "en", "--ads", "success", "--record", file.string()},
                             {}, p.work / "game.out", log);
    if (game < 0 || Run({"timeout", "60", "xdotool", "search", "--sync", "--pid", std::to_string(game)}, {},
                        p.work / "window.txt") != 0) {
        std::fprintf(stderr, "FAILED: no window of the game was found (is xdotool installed?)\n");
        if (game > 0) ::kill(game, SIGKILL);
        return 1;
    }
    std::string window;
    std::istringstream(Slurp(p.work / "window.txt")) >> window;
    Run({"xdotool", "getwindowgeometry", window}, {}, p.work / "geometry.txt");
    int width = 0, height = 0;
    std::smatch m;
    const std::string geometry = Slurp(p.work / "geometry.txt");
    if (std::regex_search(geometry, m, std::regex("Geometry: (\\d+)x(\\d+)"))) {
        width = std::stoi(m[1]);
        height = std::stoi(m[2]);
    }
    Check(width > 0 && height > 0, "the window has a size: " + geometry);

    // Through the loading scene to the hall, then its start button and a few items of level 0.
    std::this_thread::sleep_for(7s);
    Click(window, width, height, 0.5, 0.633);
    std::this_thread::sleep_for(1500ms);
    for (const auto& [x, y] : {std::pair(0.5, 0.45), std::pair(0.42, 0.43), std::pair(0.58, 0.43),
                               std::pair(0.5, 0.52), std::pair(0.3, 0.5)})
        Click(window, width, height, x, y);
    Run({"xdotool", "key", "--window", window, "Escape"});
    std::this_thread::sleep_for(1s);
    ::kill(game, SIGTERM);
    int status = 0;
    ::waitpid(game, &status, 0);
    Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the game ends saved on SIGTERM");
    const std::string digest = DigestSaid(Slurp(p.work / "game.out"));
    Check(!digest.empty(), "the recorded run says its digest: " + Slurp(p.work / "game.out"));

    std::string error;
    const std::optional<Recording> r = ParseRecording(Slurp(file), TRIPLEHEAP_TEST_VERSION, &error);
    Check(r.has_value(), "the recording reads back: " + error);
    if (r) {
        Check(!r->header.step, "the window's run is recorded at real time");
        int presses = 0;
        for (const RecordedFrame& f : r->frames)
            for (const engine::InputEvent& e : f.events)
                presses += e.kind == engine::InputEvent::Kind::PointerDown;
        Check(presses == 6, "the recording holds the six presses, not " + std::to_string(presses));
    }

    const int rc = Run({p.exe.string(), "--headless", "--replay", file.string(), "--data-dir",
                        (p.work / "replay").string(), "--assets", p.assets.string()},
                       {}, p.work / "replay.out", p.work / "replay.log");
    Check(rc == 0,
          "the replay exits with 0, not " + std::to_string(rc) + ": " + Slurp(p.work / "replay.log"));
    Check(DigestSaid(Slurp(p.work / "replay.out")) == digest,
          "the headless replay ends as the window's run did: " + Slurp(p.work / "replay.out") + " against " +
              digest);

    // In the window it plays at the pace it was played, to the same end.
    double recorded = 0.0;
    if (r)
        for (const RecordedFrame& f : r->frames)
            recorded += f.delta * static_cast<double>(f.repeat);
    const auto started = std::chrono::steady_clock::now();
    const int windowRc = Run({p.exe.string(), "--replay", file.string(), "--data-dir",
                              (p.work / "window").string(), "--assets", p.assets.string()},
                             {}, p.work / "window.out", p.work / "window.log");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Check(windowRc == 0 && DigestSaid(Slurp(p.work / "window.out")) == digest,
          "the replay in the window ends as the run did: " + Slurp(p.work / "window.out"));
    Check(took >= recorded, "the window's replay takes the run's " + std::to_string(recorded) + " s, not " +
                                std::to_string(took) + " s");

    // The same steps without the input end elsewhere: the clicks did reach the game.
    std::string deaf;
    std::istringstream lines(Slurp(file));
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(",\"ev\":");
        if (at != std::string::npos) line = line.substr(0, at) + "}";
        deaf += line + "\n";
    }
    std::ofstream(p.work / "deaf.jsonl") << deaf;
    const int deafRc = Run({p.exe.string(), "--headless", "--replay", (p.work / "deaf.jsonl").string(),
                            "--data-dir", (p.work / "deaf").string(), "--assets", p.assets.string()},
                           {}, p.work / "deaf.out", p.work / "deaf.log");
    const std::string deafDigest = DigestSaid(Slurp(p.work / "deaf.out"));
    Check(deafRc == 1 && !deafDigest.empty() && deafDigest != digest,
          "a replay that ends elsewhere than its run says so and exits with 1, not " +
              std::to_string(deafRc) + ": " + Slurp(p.work / "deaf.log"));
    if (failures > 0) std::fprintf(stderr, "the game's log:\n%s", Slurp(log).c_str());
    return failures > 0 ? 1 : 0;
}

int Main(int argc, char** argv) {
    if (std::getenv("TRIPLEHEAP_RECORD_TEST_INSIDE")) {
        if (argc != 4) return 2;
        return Inside(Places{argv[1], argv[2], argv[3]});
    }
    const std::optional<Places> p = StartWindowTest(argc, argv);
    if (!p) return 2;
    // Again inside a virtual X server, where xdotool reaches the game's display.
    ::setenv("TRIPLEHEAP_RECORD_TEST_INSIDE", "1", 1);
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const int rc = Run({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", self.string(), argv[0],
                        p->exe.string(), p->assets.string(), p->work.string()});
    if (rc < 0 || rc == 127)
        std::fprintf(stderr, "FAILED: xvfb-run did not run (scripts/test.sh installs it)\n");
    return rc;
}

} // namespace record_window
