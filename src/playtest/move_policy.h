#pragma once

#include <array>
#include <span>
#include <vector>

// How the bot picks its next tap among the items nothing covers, from what a player sees: the
// kinds in the bar, the kinds and heights of the free items. Kinds are small numbers here
// (0 up to kMaxKinds - 1), whatever names the caller gives them.
namespace move_policy {

inline constexpr int kMaxKinds = 64;
// A bar this full with nothing to complete is in danger: two more kinds and it is lost. The bot
// reaches for its skills there.
inline constexpr int kDangerFill = 5;
using KindCounts = std::array<int, kMaxKinds>;

// One free item; `order` is its place in the heap, which breaks ties.
struct Candidate {
    int kind = 0;
    int layer = 0;
    int order = 0;
};

// Finish what the bar holds first; then a kind that the free items can complete; then the most
// common kind; among equals the highest item, which uncovers most.
long long Score(int inBar, int freeOfKind, int layer);

struct Choice {
    int index = -1;         // into the candidates; -1 when there are none
    bool completes = false; // makes a triple with what the bar holds
};
// The best candidate, the first in heap order among equal scores. The candidates may come in
// any order.
Choice Choose(const KindCounts& bar, std::span<const Candidate> free);

// Every candidate, best first, as Choose would rank them (its choice comes first).
std::vector<int> Rank(const KindCounts& bar, std::span<const Candidate> free);

// How many free items there are of each kind.
KindCounts FreeCounts(std::span<const Candidate> free);

} // namespace move_policy
