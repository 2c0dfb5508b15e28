// Drives the game in a real window under a virtual X server with --control: time moves only
// when a command steps it, and the screenshot command saves the frame last drawn.
//
// Usage: control_screenshot <tripleheap executable> <asset folder> <work folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "screenshot/picture.h"

using namespace screenshot;

namespace control_window {

// Writes a fixed list of commands, runs the game on it to its end, then judges the answers by
// position and the saved pictures by their pixels. A run that can't be judged returns early, with
// 2 if the test can't start and 1 if the game, its answers or the first picture fail. The checks
// after that don't stop the run, so one run can report several failures, and `failures` decides
// the exit code.
int Main(int argc, char** argv) {
    const std::optional<Places> places = StartWindowTest(argc, argv);
    if (!places) return 2;
    const std::filesystem::path& work = places->work;
    const auto early = work / "early.png", first = work / "first.png", again = work / "again.png",
               later = work / "later.png";
    {
        // The enclosing block closes the stream, so the commands are flushed to disk before the
        // game is started to read them.
        std::ofstream cmds(work / "commands.txt");
        cmds << R"({"cmd":"screenshot","file":")" << early.string() << "\"}\n"
             << R"({"cmd":"step","frames":6})"
             << "\n"
             << R"({"cmd":"screenshot","file":")" << first.string() << "\"}\n"
             << R"({"cmd":"screenshot","file":")" << again.string() << "\"}\n"
             << R"({"cmd":"seconds","s":1})"
             << "\n"
             << R"({"cmd":"screenshot","file":")" << later.string() << "\"}\n"
             << R"({"cmd":"screenshot","file":")" << (work / "no-such-folder" / "x.png").string() << "\"}\n"
             << R"({"cmd":"quit"})"
             << "\n";
    }
    const int rc = RunControl(*places, {"--view-map", "1", "--seed", "7"});
    if (rc != 0) {
        std::fprintf(stderr,
                     "FAILED: the game exited with %d (is xvfb-run installed? scripts/test.sh installs it)\n",
                     rc);
        return 1;
    }
    const std::vector<nlohmann::json> answers = ReadAnswers(work / "answers.txt");
    // One answer for each of the eight commands, in order. The checks below index by command
    // position, so adding or moving a command means changing this count and those indices.
    if (answers.size() != 8) {
        std::fprintf(stderr, "FAILED: 8 answers expected, got:\n%s", Slurp(work / "answers.txt").c_str());
        return 1;
    }
    Check(answers[0].contains("error") && !std::filesystem::exists(early),
          "no picture before the first step");
    Check(answers[2].value("ok", false) && answers[2]["frame"] == 6, "the picture is of frame 6");
    Check(answers[3]["frame"] == 6, "no time passes between two screenshots");
    // 6 frames stepped plus 60 for the second make frame 66, and 66 / 60 = 1.1 seconds. The
    // tolerance allows for rounding.
    Check(answers[4]["frame"] == 66 && std::abs(answers[4]["time"].get<double>() - 1.1) < 1e-4,
          "a second of game time is 60 frames of the virtual clock");
    Check(answers[5].value("ok", false) && answers[5]["frame"] == 66, "the later picture is of frame 66");
    Check(answers[6].contains("error"), "an unwritable file is an error");
    Check(answers[7].value("ok", false), "quit is answered");

    Picture pic(first);
    if (!pic.ok()) {
        std::fprintf(stderr, "FAILED: %s is not a readable PNG\n", first.c_str());
        return 1;
    }
    const int w = pic.width(), h = pic.height();
    Check(std::abs(float(w) / float(h) - 1080.0f / 2248.0f) < 0.01f, "the picture keeps the portrait aspect");
    // The map view's heap covers the middle of the screen; the edges show the background.
    const Rgb edge = pic.Mean(w / 40, h / 2, 2);
    // Samples the middle column every fourth row through the central half of the height, stopping
    // at the first patch more than 40 from the edge colour. At a height of 624 that is rows 156 to
    // 464.
    bool drawn = false;
    for (int y = h / 4; y < h * 3 / 4 && !drawn; y += 4)
        drawn = pic.Mean(w / 2, y, 2).Distance(edge) > 40.0f;
    Check(drawn, "items are drawn in the middle of the picture");
    // Compares the files byte for byte. `first` has already been read as a picture, so two missing
    // files can't pass as equal.
    Check(Slurp(first) == Slurp(again), "the same frame gives the same picture");
    Check(Picture(later).ok(), "the later picture is a PNG");

    if (failures == 0) std::printf("control screenshots: %dx%d\n", w, h);
    return failures == 0 ? 0 : 1;
}

} // namespace control_window
