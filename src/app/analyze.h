#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "playtest/solver.h"

struct AnalyzeOptions;
class LevelModel;

// `tripleheap analyze`: deals many heaps of a level as the game deals them and measures on each
// the autoplay bot (without and with skills) and the exhaustive solver.

// The seed of deal i: SplitMix64(S + i), so neighbouring deals share nothing.
std::uint64_t DealSeed(std::uint64_t seed, std::uint64_t deal);

// What the bot did in one level.
struct BotRun {
    bool won = false;
    int taps = 0;
    int skills = 0;  // finds and clears that acted
    int revives = 0; // a full bar emptied once, as the fail panel's advert does
};
// The bot plays the level to its end. With skills it uses them as the autoplayer does: with
// the bar at its danger mark and no triple to make, find (once) or else clear, and the revive
// once when the bar fills.
BotRun PlayBot(LevelModel level, bool skills);

// One deal measured.
struct DealResult {
    std::uint64_t seed = 0;
    BotRun plain;
    BotRun helped;
    solver::Result solved;
};

// The heap of a level: where its map's items lie, and the level row's triples and kinds.
struct HeapSource {
    std::vector<glm::vec3> positions; // the world positions of the map's "Box" children
    int groups = 0;
    int kinds = 0;
};
DealResult AnalyzeDeal(const HeapSource& source, std::uint64_t seed, std::uint64_t budget);

// Reads the item positions of a map: the level's own ("Map/Map" + its map number) or a file.
std::optional<HeapSource> LoadHeapSource(const AnalyzeOptions& o, std::string& error);

// Runs the whole command; a progress bar goes to `err` when that is the terminal. Exit status.
int RunAnalyze(const AnalyzeOptions& o, std::ostream& out, std::ostream& err);
// The command line after "analyze": parses, runs, reports errors. Exit status (2: bad flags).
int AnalyzeCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
