#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/texts.h"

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
    std::filesystem::path font;               // window: the font texts are drawn with
    std::filesystem::path screenshot;         // window: save the last frame here and exit
    bool fullscreen = false;                  // window: open on the whole display
    std::filesystem::path record;             // write the run down here as it goes
    std::filesystem::path replay;             // play this recording instead of the devices' input
    int viewMap = 0;                          // show this map's heap instead of the game (0: play)
    std::optional<std::string> channel;       // the device SDK's channel name for this run
    std::optional<std::string> ads;           // "success" or "none": how the desktop SDK answers adverts
    std::optional<engine::Language> language; // of the texts; without it, the system locale's
    std::string javaActivity;                 // a Java class whose currentActivity answers the SDK's calls
    std::vector<std::filesystem::path> javaClassPath; // where that class and its own are
    int screenWidth = 1080;
    int screenHeight = 2248;
    // For developers: today's run at this level of the run, its heaps dealt from this seed as
    // `tripleheap analyze` deals them.
    std::optional<int> level;
    std::optional<std::uint64_t> dealSeed;
    // For developers: the game crashes on purpose, as this fault says (deliberate_fault::Parse).
    std::optional<std::string> deliberateFault;
};

// Parses argv; on a bad flag returns nullopt and a message for the player.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
std::string UsageText();

// The solver's positions per deal unless --budget says otherwise: level 1's 1,000 deals take
// well under a minute on four threads.
inline constexpr std::uint64_t kDefaultSolverBudget = 1000000;
// The last row of the level table.
inline constexpr int kLastLevelRow = 77;
// The last level of the day's run.
inline constexpr int kLastRunLevel = 1;

// What `tripleheap analyze` was asked for.
struct AnalyzeOptions {
    bool help = false;
    int level = -1;
    long long deals = -1;
    std::uint64_t seed = 1;
    int jobs = 0; // 0: one per hardware thread
    std::filesystem::path csv;
    std::filesystem::path map;       // a map file instead of the level's own map
    std::filesystem::path assetDir;  // the game's resources (default: next to the executable)
    std::uint64_t budget = 0;        // positions the solver may search per deal
    std::filesystem::path solutions; // a recording of the game won by each winnable deal's solution
    double step = 1.0 / 60.0;        // the game's seconds a frame in those recordings
};

// Parses the arguments after "analyze"; on a bad flag returns nullopt and a message.
std::optional<AnalyzeOptions> ParseAnalyzeOptions(int argc, const char* const* argv, std::string& error);
std::string AnalyzeUsageText();
