#pragma once

#include <map>
#include <vector>

namespace maps {

// One item of a heap in world units: x to the right of the screen, z up the screen.
struct Spot {
    double x = 0.0;
    double z = 0.0;
    int layer = 0;
};

// What the game can show: the top bar and the slot bar leave this box free for the heap.
inline constexpr double kScreenHalfWidth = 4.3;
inline constexpr double kScreenBottom = -5.0;
inline constexpr double kScreenTop = 8.5;
// The middle of that box, where a heap is centred.
inline constexpr double kScreenMiddleZ = (kScreenBottom + kScreenTop) / 2.0;

// The height the game reads back as `layer`: the middle of the layer's band, so that the game's
// cut to tenths in floats can never tip an item into a neighbouring layer.
double HeightOf(int layer);

// Whether `upper` hides part of `lower`, by the same rule as the game.
bool Covers(const Spot& upper, const Spot& lower);

struct HeapSummary {
    std::map<int, int> perLayer;
    int covered = 0;
    int free = 0;
};
HeapSummary Summarize(const std::vector<Spot>& heap);

} // namespace maps
