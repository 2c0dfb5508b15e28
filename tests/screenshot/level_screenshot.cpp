// Level 0 in a real window under a virtual X server, entered from the hall with --control: the
// two items taken show as pictures in the bar's first slots, the rest of the bar stays empty,
// and the skill buttons carry their badges.
//
// Usage: level_screenshot <tripleheap executable> <asset folder> <work folder>
#include <fstream>
#include <nlohmann/json.hpp>

#include "screenshot/picture.h"

using namespace screenshot;

namespace level_window {

int Main(int argc, char** argv) {
    const std::optional<Places> places = StartWindowTest(argc, argv);
    if (!places) return 2;
    const std::filesystem::path& work = places->work;
    const auto bare = work / "bare.png", taken = work / "taken.png";
    {
        // The loading scene (1.9 s), the loading panel (2 s), then the hall's start button; the
        // two items on top of level 0's heap, as the map lays them out.
        std::ofstream cmds(work / "commands.txt");
        cmds << R"({"cmd":"seconds","s":4.1})"
             << "\n"
             << R"({"cmd":"click","path":"Main/Canvas/Normal/PanelHall/panel/Start"})"
             << "\n"
             << R"({"cmd":"seconds","s":0.5})"
             << "\n"
             << R"({"cmd":"screenshot","file":")" << bare.string() << "\"}\n"
             << R"({"cmd":"tap","path":"Map1/Box/item16"})"
             << "\n"
             << R"({"cmd":"seconds","s":0.3})"
             << "\n"
             << R"({"cmd":"tap","path":"Map1/Box/item17"})"
             << "\n"
             << R"({"cmd":"seconds","s":0.5})"
             << "\n"
             << R"({"cmd":"screenshot","file":")" << taken.string() << "\"}\n"
             << R"({"cmd":"state"})"
             << "\n"
             << R"({"cmd":"quit"})"
             << "\n";
    }
    const int rc = RunControl(*places, {"--seed", "3"});
    if (rc != 0) {
        std::fprintf(stderr, "FAILED: the game exited with %d\n", rc);
        return 1;
    }
    const std::vector<nlohmann::json> answers = ReadAnswers(work / "answers.txt");
    if (answers.size() != 11 || !answers[9].contains("state")) {
        std::fprintf(stderr, "FAILED: 11 answers with a state expected\n");
        return 1;
    }
    const nlohmann::json& bar = answers[9]["state"]["bar"];
    Check(bar.size() == 7 && bar[0] != "nont" && bar[1] != "nont" && bar[2] == "nont",
          "two items in the bar");

    Picture before(bare), after(taken);
    if (!before.ok() || !after.ok()) {
        std::fprintf(stderr, "FAILED: the screenshots are not PNGs\n");
        return 1;
    }
    const Screen s(after);
    const int half = std::max(2, int(20.0f * s.scale));
    // The slots as the in-level panel places them: 130 apart, centred, 470 up.
    for (int slot = 0; slot < 7; ++slot) {
        const int x = s.X(540.0f + float(slot - 3) * 130.0f), y = s.Y(470.0f);
        const float change = before.Mean(x, y, half).Distance(after.Mean(x, y, half));
        if (slot < 2)
            Check(change > 40.0f, "slot " + std::to_string(slot) + " shows its item's picture");
        else
            Check(change < 8.0f, "slot " + std::to_string(slot) + " stays empty");
    }
    // A fresh install has no uses: each of the three skills wears its red video badge.
    for (float x : {540.0f - 390.0f + 101.0f, 540.0f - 130.0f + 101.0f, 540.0f + 130.0f + 101.0f}) {
        // The badge's corner of the button: red round a white symbol.
        const Rgb badge = after.Mean(s.X(x), s.Y(285.0f), std::max(1, int(26.0f * s.scale)));
        Check(badge.r > badge.g + 40.0f, "a red badge on the skill button at x " + std::to_string(int(x)));
    }
    if (failures == 0) std::printf("level screenshots: %dx%d\n", after.width(), after.height());
    return failures == 0 ? 0 : 1;
}

} // namespace level_window
