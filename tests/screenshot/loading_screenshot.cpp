// The loading scene in a real window under a virtual X server, with --control: a second in, the
// bar is filled from its left end to about half and empty beyond; once it is full the main
// scene's loading panel has replaced it.
//
// Usage: loading_screenshot <tripleheap executable> <asset folder> <work folder>
#include <fstream>
#include <nlohmann/json.hpp>

#include "screenshot/picture.h"

using namespace screenshot;

namespace loading_window {

std::vector<std::string> Roots(const nlohmann::json& answer) {
    std::vector<std::string> names;
    for (const auto& r : answer["tree"])
        names.push_back(r.value("name", ""));
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

int Main(int argc, char** argv) {
    const std::optional<Places> places = StartWindowTest(argc, argv);
    if (!places) return 2;
    const std::filesystem::path& work = places->work;
    const auto half = work / "half.png";
    {
        std::ofstream cmds(work / "commands.txt");
        cmds << R"({"cmd":"step","frames":60})"
             << "\n"
             << R"({"cmd":"screenshot","file":")" << half.string() << "\"}\n"
             << R"({"cmd":"tree","path":""})"
             << "\n"
             << R"({"cmd":"seconds","s":1.0})"
             << "\n"
             << R"({"cmd":"tree","path":""})"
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
    if (answers.size() != 6 || !answers[2].contains("tree") || !answers[4].contains("tree")) {
        std::fprintf(stderr, "FAILED: 6 answers with two trees expected\n");
        return 1;
    }
    Check(Has(Roots(answers[2]), "Loading") && !Has(Roots(answers[2]), "Main"),
          "a second in, the loading scene");
    Check(!Has(Roots(answers[4]), "Loading") && Has(Roots(answers[4]), "Main"),
          "two seconds in, the main scene");

    Picture pic(half);
    if (!pic.ok()) {
        std::fprintf(stderr, "FAILED: %s is not a PNG\n", half.c_str());
        return 1;
    }
    const Screen s(pic);
    // The bar's track runs from 150 to 930 at 494 up; its fill starts 24 in and grows rightwards.
    const int y = s.Y(0.22f * 2248.0f), size = std::max(1, int(8.0f * s.scale));
    const Rgb filled = pic.Mean(s.X(260.0f), y, size), empty = pic.Mean(s.X(820.0f), y, size);
    Check(filled.r > filled.b + 80.0f, "the bar's left part is orange");
    Check(empty.Distance(filled) > 60.0f, "the bar's right part is not filled");
    Check(empty.Distance(pic.Mean(s.X(820.0f), s.Y(0.22f * 2248.0f + 120.0f), size)) > 20.0f,
          "the empty part shows the track, not the background");
    if (failures == 0) std::printf("loading screenshot: %dx%d\n", pic.width(), pic.height());
    return failures == 0 ? 0 : 1;
}

} // namespace loading_window
