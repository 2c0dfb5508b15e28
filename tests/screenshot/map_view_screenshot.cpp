// Renders the level-1 map view in a real window under a virtual X server and checks the
// pixels: items appear where the camera shows them, the background elsewhere, and kinds of
// different colour families come out in different colours.
//
// Usage: map_view_screenshot <tripleheap executable> <asset folder> <work folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "screenshot/free_items.h"
#include "screenshot/picture.h"

using namespace screenshot;

namespace map_view_window {

constexpr std::uint64_t kSeed = 7;

int Main(int argc, char** argv) {
    const std::optional<Places> places = StartWindowTest(argc, argv);
    if (!places) return 2;
    const std::filesystem::path exe = places->exe, assets = places->assets, work = places->work;
    const std::filesystem::path shot = work / "map_view.png";

    const int rc = ShootMapView(*places, 1, kSeed, shot);
    if (rc != 0) {
        std::fprintf(stderr,
                     "FAILED: the game exited with %d (is xvfb-run installed? scripts/test.sh installs it)\n",
                     rc);
        return 1;
    }
    Picture pic(shot);
    if (!pic.ok()) {
        std::fprintf(stderr, "FAILED: %s is not a readable PNG\n", shot.c_str());
        return 1;
    }
    const int w = pic.width(), h = pic.height();
    Check(std::abs(float(w) / float(h) - 1080.0f / 2248.0f) < 0.01f, "the picture keeps the portrait aspect");

    const std::vector<Item> items = FreeItems(exe, assets, work / "headless", 1, kSeed, w, h);
    Check(items.size() >= 6, "the tutorial heap has free items");

    // Background: the left and right edges of a row match each other (a vertical gradient).
    const int edge = w / 40;
    for (int y : {h / 10, h / 2, h * 9 / 10}) {
        const Rgb left = pic.Mean(edge, y, 2), right = pic.Mean(w - 1 - edge, y, 2);
        Check(left.Distance(right) < 12.0f, "the background at row " + std::to_string(y) + " is even");
    }

    // Every free item shows where the camera puts it, and its symbol has its letter's colour.
    const float tile = float(w) / 11.0f; // about one world unit at this camera
    std::map<int, std::vector<Rgb>> byLetter;
    for (const Item& it : items) {
        const int x = int(it.screen.x), y = int(it.screen.y);
        Check(x > 0 && y > 0 && x < w && y < h, "an item lies on the screen");
        const Rgb centre = pic.Mean(x, y, 2);
        const Rgb background = pic.Mean(edge, y, 2);
        Check(centre.Distance(background) > 40.0f,
              "an item is drawn at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        byLetter[it.letter()].push_back(centre);
        (void)tile;
    }
    Check(byLetter.size() >= 2, "free items of at least two colour families");
    std::map<int, Rgb> mean;
    for (const auto& [letter, colours] : byLetter) {
        Rgb m{0, 0, 0};
        for (const Rgb& c : colours)
            m = Rgb{m.r + c.r, m.g + c.g, m.b + c.b};
        const float n = float(colours.size());
        mean[letter] = Rgb{m.r / n, m.g / n, m.b / n};
    }
    for (const auto& [a, ma] : mean)
        for (const auto& [b, mb] : mean)
            if (a < b)
                Check(ma.Distance(mb) > 60.0f,
                      "letters " + std::to_string(a) + " and " + std::to_string(b) + " differ in colour");
    for (const auto& [letter, colours] : byLetter)
        for (const Rgb& c : colours)
            for (const auto& [other, m] : mean)
                if (other != letter)
                    Check(c.Distance(mean[letter]) < c.Distance(m),
                          "an item is nearest its own letter's colour");

    if (failures == 0) std::printf("map view: %dx%d, %zu free items checked\n", w, h, items.size());
    return failures == 0 ? 0 : 1;
}

} // namespace map_view_window
