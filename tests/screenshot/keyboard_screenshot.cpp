// The keyboard's marks in a real window under a virtual X server, driven with --control: the
// hall's start button by Tab and Return, then an arrow shows the heap's cursor, a gold ring
// clear of its item, and Tab puts it away for the gold ring round the first button.
//
// Usage: keyboard_screenshot <tripleheap executable> <asset folder> <work folder>
#include <fstream>
#include <nlohmann/json.hpp>

#include "screenshot/picture.h"

using namespace screenshot;

namespace keyboard_window {

void Key(std::ofstream& cmds, const char* key) {
    for (const char* phase : {"down", "up"})
        cmds << R"({"cmd":"key","key":")" << key << R"(","phase":")" << phase << "\"}\n"
             << R"({"cmd":"step","frames":1})"
             << "\n";
}

bool Gold(const Rgb& c) {
    return c.r > 190.0f && c.g > 130.0f && c.g < c.r && c.b < 110.0f;
}

int Main(int argc, char** argv) {
    const std::optional<Places> places = StartWindowTest(argc, argv);
    if (!places) return 2;
    const std::filesystem::path& work = places->work;
    const auto plain = work / "plain.png", cursor = work / "cursor.png", focus = work / "focus.png";
    {
        std::ofstream cmds(work / "commands.txt");
        cmds << R"({"cmd":"seconds","s":4.1})"
             << "\n";
        Key(cmds, "Tab");
        Key(cmds, "Tab");
        Key(cmds, "Return");
        cmds << R"({"cmd":"seconds","s":0.5})"
             << "\n"
             << R"({"cmd":"screenshot","file":")" << plain.string() << "\"}\n";
        Key(cmds, "Down");
        cmds << R"({"cmd":"screenshot","file":")" << cursor.string() << "\"}\n"
             << R"({"cmd":"tree","path":"Main/Canvas/KeyboardCursor"})"
             << "\n";
        Key(cmds, "Tab");
        cmds << R"({"cmd":"screenshot","file":")" << focus.string() << "\"}\n"
             << R"({"cmd":"tree","path":"Main/Canvas/Normal/PanelMain/panel/backBtn"})"
             << "\n"
             << R"({"cmd":"quit"})"
             << "\n";
    }
    const int rc = RunControl(*places, {"--seed", "3"});
    if (rc != 0) {
        std::fprintf(stderr, "FAILED: the game exited with %d\n", rc);
        return 1;
    }
    std::vector<nlohmann::json> trees;
    for (const nlohmann::json& a : ReadAnswers(work / "answers.txt"))
        if (a.is_object() && a.contains("tree")) trees.push_back(a["tree"]);
    if (trees.size() != 2 || !trees[0].contains("screenRect") || !trees[1].contains("screenRect")) {
        std::fprintf(stderr, "FAILED: the cursor and the button were not both there\n");
        return 1;
    }
    Picture before(plain), marked(cursor), focused(focus);
    if (!before.ok() || !marked.ok() || !focused.ok()) {
        std::fprintf(stderr, "FAILED: the screenshots are not PNGs\n");
        return 1;
    }
    const Screen s(marked);
    auto px = [&s](const nlohmann::json& rect, float fx, float fy, float outside = 0.0f) {
        const float x = rect[0].get<float>() - outside + fx * (rect[2].get<float>() + 2.0f * outside);
        const float y = rect[1].get<float>() - outside + fy * (rect[3].get<float>() + 2.0f * outside);
        return std::pair<int, int>(int(s.x0 + x), int(s.y0 + y));
    };
    const int half = std::max(1, int(2.0f * s.scale));

    // The ring's gold band lies near the edge of its rectangle, on all four sides; the item in
    // the middle shows as before.
    const nlohmann::json& ring = trees[0]["screenRect"];
    Check(trees[0]["activeInHierarchy"] == true, "the cursor shows");
    const float band = 0.5f - 0.5f * 81.0f / 96.0f;
    for (const auto& [fx, fy] :
         {std::pair{band, 0.5f}, {1.0f - band, 0.5f}, {0.5f, band}, {0.5f, 1.0f - band}}) {
        const auto [x, y] = px(ring, fx, fy);
        const Rgb c = marked.Mean(x, y, half);
        Check(Gold(c) && !Gold(before.Mean(x, y, half)),
              "gold on the cursor's ring at " + std::to_string(x) + "," + std::to_string(y));
        Check(!Gold(focused.Mean(x, y, half)), "Tab puts the cursor away");
    }
    {
        const auto [x, y] = px(ring, 0.5f, 0.5f);
        const int middle = std::max(2, int(20.0f * s.scale));
        Check(before.Mean(x, y, middle).Distance(marked.Mean(x, y, middle)) < 6.0f,
              "the item under the cursor shows as it did");
    }

    // The focus ring round the button: 7 reference pixels out, then a dark edge, then gold.
    const nlohmann::json& button = trees[1]["screenRect"];
    const float out = (7.0f + 3.5f + 4.5f) * s.scale;
    for (const auto& [fx, fy] : {std::pair{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.0f}}) {
        const auto [x, y] = px(button, fx, fy, out);
        Check(Gold(focused.Mean(x, y, half)) && !Gold(marked.Mean(x, y, half)),
              "gold on the focus ring at " + std::to_string(x) + "," + std::to_string(y));
    }
    if (failures == 0) std::printf("keyboard screenshots: %dx%d\n", marked.width(), marked.height());
    return failures == 0 ? 0 : 1;
}

} // namespace keyboard_window
