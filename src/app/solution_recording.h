#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/recording_file.h"
#include "puzzle/heap_rule.h"

// A solver's winning taps played in the game itself: from the hall's start, each tap where the
// screen shows its item once the game takes taps again, to the won level. The game's input is
// written down as a recording that --replay plays, so the analyser's model and the game are
// shown to be one game deal by deal.

struct SolutionDeal {
    int level = 0;
    std::uint64_t dealSeed = 0;
    std::vector<heap_rule::DealtItem> heap; // as the analyser dealt it, in the game's item order
    std::vector<int> moves;                 // the solver's items, in the order tapped
};

// A fixed day, language and game seed: a deal at a step always gives the same file.
RecordingHeader SolutionHeader(const std::string& gameVersion, int level, std::uint64_t dealSeed,
                               double step);

// "level1-seed12345.jsonl".
std::string SolutionFileName(int level, std::uint64_t dealSeed);

// Plays the deal's moves in a game of its own (a scratch data folder, removed after) and
// answers the recording's text, its end line included. Nullopt, with what went wrong, when the
// game's heap is not the deal, an item is not where or what the solver says, a tap is not taken,
// the bar differs from the solver's, or the level is not won at the end.
// The game runs at `step` seconds a frame.
std::optional<std::string> RecordSolution(const SolutionDeal& deal, const std::filesystem::path& assetDir,
                                          double step, std::string* error);
