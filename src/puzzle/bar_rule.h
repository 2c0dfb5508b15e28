#pragma once

#include <array>
#include <span>
#include <vector>

#include "puzzle/box_type.h"

// The slot bar's rules over the kinds of its seven slots alone, with no pictures or effects, so
// that the bar on screen and any headless player follow one rule. The occupied slots form a
// block from slot 0; items of one kind lie side by side.
namespace bar_rule {

inline constexpr int kSlots = 7;
using Slots = std::array<BoxType, kSlots>;

// Seven empty slots.
Slots Empty();
bool Full(const Slots& s);
// How many slots hold something (a waiting kind included).
int Used(const Slots& s);

// Where an item of `kind` goes as it is taken: right after the last slot of its kind, the rest
// moving one slot to the right, else into the first empty slot; then a triple that this makes
// is marked as waiting. -1, and nothing changed, when the bar is full.
int Reserve(Slots& s, BoxType kind);
// Marks the first run of three or more as waiting (at most one run per call).
void MarkTriple(Slots& s);

// What one landing did, for the pictures and effects of the bar on screen.
struct Landing {
    int waitingFrom = -1; // the first waiting slot, whose triple was removed; -1 if none
    Slots beforeWaiting{};
    int tripleFrom = -1; // the three of the landed kind removed from here; -1 if none
    Slots beforeTriple{};
    bool full = false;        // the bar is full afterwards...
    bool threeInARow = false; // ...and holds three neighbouring slots of one kind
    bool Lost() const { return full && !threeInARow; }
    int Removed() const { return (waitingFrom >= 0 ? 3 : 0) + (tripleFrom >= 0 ? 3 : 0); }
};
// An item of `kind` lands: a waiting triple leaves the bar, then three of the landed kind.
Landing Land(Slots& s, BoxType kind);

// The first slot holding a waiting kind, -1 if none.
int FirstWaiting(const Slots& s);
// Every slot from `start` takes the kind three slots further on (empty beyond the bar).
void CloseUp(Slots& s, int start);
// The first of three slots of `kind`, counted from slot 0, or -1 with fewer than three.
int TripleOf(const Slots& s, BoxType kind);
bool HasThreeInARow(const Slots& s);

// Empties slot `start`; the slots after it move one to the left.
void TakeOut(Slots& s, int start);
// How many slots hold `kind`.
int CountOf(const Slots& s, BoxType kind);
// The last slot holding `kind`, -1 if none.
int LastOf(const Slots& s, BoxType kind);

// Back and find act on the latest landed item whose kind the bar still holds: its place in
// `landed` (the kinds in the order they landed), or -1 when the bar holds none of them.
int LatestInBar(const Slots& s, std::span<const BoxType> landed);
// How many items of `kind` find asks of the heap: what a triple of it lacks, 1 or 2; else 0.
int FindCount(const Slots& s, BoxType kind);

// What the heap must give up so that every run of the bar becomes a triple: a single's kind
// twice, a pair's once. The flags say which odd shapes were met on the way.
struct ClearList {
    std::vector<BoxType> kinds;
    bool emptyBar = false;  // slot 0 is empty: nothing to clear
    bool longRun = false;   // a run of three or more
    bool gapFilled = false; // something after an empty slot
};
ClearList ClearListOf(const Slots& s);

} // namespace bar_rule
