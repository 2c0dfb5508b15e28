#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace monkey {

struct Options {
    std::uint64_t seed = 0;
    bool seedGiven = false;
    long long games = -1;  // -1: as many as the time allows (10 when no time is given)
    double seconds = -1.0; // -1: no bound on the time
    int actions = 500;     // per game
    std::filesystem::path replay;
    std::filesystem::path out = "monkey-found";
    int jobs = 1;
    double shrinkSeconds = 300.0;
    bool shrink = true;           // a failing random game is shrunk; a failing replay with --shrink
    bool verbose = false;         // a line for each game
    bool keepGames = false;       // every game written as a replay, failing or not
    bool inProcess = false;       // no child processes: a crash ends the monkey
    long long breakAtFrame = -1;  // for the monkey's own tests: every game breaks a rule there
    unsigned timeoutSeconds = 30; // per action, real time: the longest runs 240 frames or a launch
};

std::string Usage();
// The options of a command line; nothing, with the reason in `error`, for a bad one.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);

} // namespace monkey
