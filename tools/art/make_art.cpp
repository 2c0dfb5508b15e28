// Draws the game's pictures into an asset folder: the item tiles with their materials and the
// panels' pictures. Run by the build; the same code always draws the same bytes.
#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "icon_art.h"
#include "tile_art.h"
#include "ui_art.h"

namespace {

// A letter's position here is also the index given to the tile drawing functions, so the order
// ties file names to colours.
constexpr const char* kLetters = "ABCDEF";

// Lists 30 tiles, A1 to F5, then 6 waiting tiles, then the panel pictures and icons. The lambdas
// capture by value because they run long after the loop variables are gone.
std::vector<art::PictureJob> AllPictures() {
    std::vector<art::PictureJob> jobs;
    for (int number = 1; number <= 5; ++number) {
        for (int letter = 0; letter < 6; ++letter) {
            const auto symbol = static_cast<art::Symbol>(number - 1);
            jobs.push_back({"BoxPic/" + std::string(1, kLetters[letter]) + std::to_string(number),
                            [letter, symbol] { return art::DrawTile(letter, symbol); }});
        }
    }
    for (int letter = 0; letter < 6; ++letter)
        jobs.push_back({"BoxPic/w" + std::string(1, kLetters[letter]),
                        [letter] { return art::DrawWaitingTile(letter); }});
    for (art::PictureJob& job : art::UiPictures())
        jobs.push_back(std::move(job));
    for (art::PictureJob& job : art::IconPictures())
        jobs.push_back(std::move(job));
    return jobs;
}

// The texture is the picture's job path without ".png", so a material finds its tile only while
// both use the same name. A file that cannot be opened leaves the stream failed and gives false.
bool WriteMaterial(const std::filesystem::path& root, const std::string& name) {
    nlohmann::ordered_json material;
    material["name"] = name;
    material["color"] = {1, 1, 1, 1};
    material["texture"] = "BoxPic/" + name;
    nlohmann::ordered_json doc;
    doc["material"] = material;
    std::ofstream out(root / "Materials" / (name + ".json"));
    out << doc.dump() << '\n';
    return static_cast<bool>(out);
}

} // namespace

// Returns 2 for wrong arguments, 1 if any file failed and 0 otherwise. A failed file is reported
// and counted, and the rest are still written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_art <asset folder>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // The folders must exist before saving, as opening a file does not create them; ones already
    // there are left alone.
    for (const char* dir : {"BoxPic", "Materials", "UI"})
        std::filesystem::create_directories(root / dir);

    // Drawing is the slow part and each picture stands alone, so they are drawn side by side.
    std::vector<art::PictureJob> jobs = AllPictures();
    // Sized up front so that each worker writes to its own element and the vector never
    // reallocates under the threads. No lock is needed.
    std::vector<art::Picture> pictures(jobs.size());
    std::atomic<std::size_t> next{0};
    {
        // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives
        // one worker.
        const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
        // The jthreads join when the pool goes out of scope, so every picture is finished before
        // the saving below starts.
        std::vector<std::jthread> pool;
        for (unsigned i = 0; i < workers; ++i) {
            pool.emplace_back([&] {
                // next++ hands each index to exactly one worker. A worker stops when it draws an
                // index past the end, so slow pictures do not hold up a fixed share of others.
                for (std::size_t j; (j = next++) < jobs.size();)
                    pictures[j] = jobs[j].draw();
            });
        }
    }

    IMG_Init(IMG_INIT_PNG);
    int failures = 0;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        std::string error;
        if (!art::SavePng(pictures[j], root / (jobs[j].path + ".png"), &error)) {
            std::cerr << "make_art: " << jobs[j].path << ": " << error << '\n';
            ++failures;
        }
    }
    // Writes 36 materials, one for each BoxPic picture listed by AllPictures.
    for (int number = 0; number <= 5; ++number) {
        for (int letter = 0; letter < 6; ++letter) {
            // Number 0 stands for the waiting kinds, "wA".."wF".
            const std::string name = number == 0 ? "w" + std::string(1, kLetters[letter])
                                                 : std::string(1, kLetters[letter]) + std::to_string(number);
            if (!WriteMaterial(root, name)) {
                std::cerr << "make_art: cannot write material " << name << '\n';
                ++failures;
            }
        }
    }
    IMG_Quit();
    return failures == 0 ? 0 : 1;
}
