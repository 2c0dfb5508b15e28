// A frame that repaints only what changed must look exactly like one painted whole: level 0
// played in a real window, three items taken and broken, each frame of their flights shot
// once as the game draws it and once with every frame painted whole
// (TRIPLEHEAP_FULL_REDRAW), and the pictures compared pixel for pixel.
//
// Usage: damage_screenshot <tripleheap executable> <asset folder> <work folder>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "screenshot/picture.h"

using namespace screenshot;

namespace damage_window {

// The shots' names, in order; the commands that take them go to work/commands.txt.
std::vector<std::string> WriteCommands(const std::filesystem::path& work,
                                       const std::filesystem::path& shots) {
    std::vector<std::string> names;
    std::ofstream cmds(work / "commands.txt");
    const auto shoot = [&](int frames) {
        cmds << R"({"cmd":"step","frames":)" << frames << "}\n";
        names.push_back("shot" + std::to_string(names.size()) + ".png");
        cmds << R"({"cmd":"screenshot","file":")" << (shots / names.back()).string() << "\"}\n";
    };
    // Into level 0 from the hall; with seed 3 the three items below are free and of one
    // kind: the first uncovers others, the last breaks all three in the bar.
    cmds << R"({"cmd":"seconds","s":4.1})"
         << "\n"
         << R"({"cmd":"click","path":"Main/Canvas/Normal/PanelHall/panel/Start"})"
         << "\n"
         << R"({"cmd":"seconds","s":0.5})"
         << "\n";
    for (const char* item : {"item16", "item14", "item0"}) {
        cmds << R"({"cmd":"tap","path":"Map1/Box/)" << item << "\"}\n";
        for (int i = 0; i < 6; ++i)
            shoot(i < 3 ? 1 : 4);
    }
    for (int i = 0; i < 6; ++i)
        shoot(6);
    cmds << R"({"cmd":"state"})"
         << "\n"
         << R"({"cmd":"quit"})"
         << "\n";
    return names;
}

int Main(int argc, char** argv) {
    const std::optional<Places> places = StartWindowTest(argc, argv);
    if (!places) return 2;
    const std::filesystem::path& work = places->work;
    const std::filesystem::path partial = work / "partial", whole = work / "whole";
    std::filesystem::create_directories(partial);
    std::filesystem::create_directories(whole);

    const std::vector<std::string> names = WriteCommands(work, partial);
    if (RunControl(*places, {"--seed", "3", "--verbose"}, {}, work / "partial.log") != 0) {
        std::fprintf(stderr, "FAILED: the game exited with an error (see %s)\n",
                     (work / "partial.log").c_str());
        return 1;
    }
    const std::vector<nlohmann::json> answers = ReadAnswers(work / "answers.txt");
    std::filesystem::remove_all(work / "data");
    std::filesystem::create_directories(work / "data");
    WriteCommands(work, whole);
    if (RunControl(*places, {"--seed", "3"}, {"TRIPLEHEAP_FULL_REDRAW=1"}) != 0) {
        std::fprintf(stderr, "FAILED: the game exited with an error when drawing whole frames\n");
        return 1;
    }

    // The run did take the partial path, and the level went as planned: three taken, broken.
    const std::string log = Slurp(work / "partial.log");
    std::smatch m;
    const bool counted = std::regex_search(log, m, std::regex(R"(\((\d+) whole, (\d+) in part\))"));
    Check(counted && std::stoi(m[2]) >= static_cast<int>(names.size()) / 2,
          "most frames shot were repainted only in part");
    Check(log.find("frames redraw what changed") != std::string::npos,
          "the window keeps its picture across swaps");
    const nlohmann::json& state = answers.size() >= 2 ? answers[answers.size() - 2] : nlohmann::json();
    int left = 0;
    if (state.contains("state"))
        for (const nlohmann::json& item : state["state"]["heap"])
            left += item.value("active", false) ? 1 : 0;
    Check(left == 15 && state["state"]["bar"][0] == "nont", "three items left the heap and broke in the bar");

    int moving = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string a = Slurp(partial / names[i]), b = Slurp(whole / names[i]);
        Check(!a.empty() && a == b, names[i] + " is the same picture painted in part and whole");
        if (i > 0 && a != Slurp(partial / names[i - 1])) ++moving;
    }
    Check(moving >= static_cast<int>(names.size()) * 2 / 3, "the pictures show items moving");
    if (failures == 0) std::printf("damage screenshots: %zu frames alike\n", names.size());
    return failures == 0 ? 0 : 1;
}

} // namespace damage_window
