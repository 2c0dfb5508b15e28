#pragma once

#include <cstdint>
#include <vector>

class LevelModel;

// An exhaustive search of a level without skills: depth first over the free items, the bot's
// preferred move first, a position seen once never searched again, and no move that would
// fill the bar without a triple. It gives up after a budget of positions.
namespace solver {

enum class Verdict { Winnable, NotWinnable, Unknown };
const char* VerdictName(Verdict v); // "winnable", "not-winnable", "unknown"

struct Result {
    Verdict verdict = Verdict::Unknown;
    std::uint64_t nodes = 0; // positions searched
    std::vector<int> moves;  // when winnable: the items tapped to win, in order
};

// Searches from the model's position; the model is back there afterwards.
Result Solve(LevelModel& level, std::uint64_t budget);

} // namespace solver
