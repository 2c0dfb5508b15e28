// The hall after today's run was won, in a real window under a virtual X server, in Chinese and
// in English: the start button is greyed out, and the line under it that says why keeps its own
// red, as readable as when it first shows.
//
// Usage: hall_screenshot <tripleheap executable> <asset folder> <work folder>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "screenshot/picture.h"

using namespace screenshot;

namespace hall_window {

// Today's run finished: both levels won on today's local date (a run across midnight would see
// another day, and an enabled button).
void WriteFinishedRun(const std::filesystem::path& data) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    std::ofstream(data / "settings.json")
        << nlohmann::json{{"CurLevel", 2}, {"ToDay", local.tm_mday}, {"ToDate", date},   {"MyBest", 2},
                          {"MyMoney", 0},  {"MyParameter1", 0},      {"MyParameter2", 0}}
               .dump();
}

// How far a colour is from grey: the spread of its channels.
float Saturation(const Rgb& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

void CheckHall(const Places& places, const std::string& lang) {
    const std::filesystem::path shot = places.work / ("hall-" + lang + ".png");
    WriteFinishedRun(places.work / "data");
    {
        // The loading scene (1.9 s), then the loading panel (2 s) gives way to the hall.
        std::ofstream cmds(places.work / "commands.txt");
        cmds << R"({"cmd":"seconds","s":4.5})"
             << "\n"
             << R"({"cmd":"screenshot","file":")" << shot.string() << "\"}\n"
             << R"({"cmd":"quit"})"
             << "\n";
    }
    const int rc = RunControl(places, {"--seed", "3", "--lang", lang});
    Check(rc == 0, lang + ": the game exited with " + std::to_string(rc));
    const Picture p(shot);
    if (!p.ok()) {
        Check(false, lang + ": the screenshot is not a PNG");
        return;
    }
    const Screen s(p);
    // The start button, 600 x 190 at 300 below the middle, and the note 70 under its lower edge,
    // 900 x 80.
    const Rgb button = p.Mean(s.X(540.0f - 200.0f), s.Y(1124.0f - 300.0f), std::max(1, int(10.0f * s.scale)));
    Check(Saturation(button) < 40.0f, lang + ": the start button is greyed out");
    float reddest = 0.0f;
    for (float y = 1124.0f - 300.0f - 95.0f - 70.0f - 30.0f; y <= 1124.0f - 300.0f - 95.0f - 70.0f + 30.0f;
         y += 1.0f)
        for (float x = 540.0f - 450.0f; x <= 540.0f + 450.0f; x += 1.0f) {
            const Rgb c = p.At(s.X(x), s.Y(y));
            reddest = std::max(reddest, c.r - std::max(c.g, c.b));
        }
    // The note's red (0.93, 0.33, 0.3) leads by some 150; greyed out with the button, by under 40.
    Check(reddest > 110.0f, lang + ": the note under the start button keeps its red (leads by " +
                                std::to_string(int(reddest)) + ")");
}

int Main(int argc, char** argv) {
    const std::optional<Places> places = StartWindowTest(argc, argv);
    if (!places) return 2;
    for (const char* lang : {"zh", "en"})
        CheckHall(*places, lang);
    if (failures == 0) std::printf("hall screenshots: the note keeps its colour\n");
    return failures == 0 ? 0 : 1;
}

} // namespace hall_window
