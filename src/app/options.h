#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool control = false;
    bool autoplay = false;
    bool dev = false;
    bool verbose = false;
    double step = 1.0 / 60.0;
    long long frames = -1;
    std::optional<std::uint64_t> seed;
    std::filesystem::path dataDir;
    std::filesystem::path assetDir;
    std::filesystem::path font;         // window: the font texts are drawn with
    std::filesystem::path screenshot;   // window: save the last frame here and exit
    int viewMap = 0;                    // show this map's heap instead of the game (0: play)
    std::optional<std::string> channel; // the device SDK's channel name for this run
    std::optional<std::string> ads;     // "success" or "none": how the desktop SDK answers adverts
    int screenWidth = 1080;
    int screenHeight = 2248;
};

// Parses argv; on a bad flag returns nullopt and a message for the player.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
std::string UsageText();
