/*
 * Works out a heap's stored heights and which of its items are hidden; Summarize tests each spot
 * against the whole heap through Covers.
 */
#include "heap_rules.h"

#include <algorithm>
#include <cmath>

namespace maps {

double HeightOf(int layer) {
    // Written as tenths so the stored number is the short decimal itself.
    return (4 * layer + 2) / 10.0;
}

bool Covers(const Spot& upper, const Spot& lower) {
    constexpr double kReach = 0.77;
    // Both limits are strict: an offset of 0.5 on each axis covers, 1.0 on either does not.
    return upper.layer > lower.layer && std::abs(upper.x - lower.x) < kReach &&
           std::abs(upper.z - lower.z) < kReach;
}

HeapSummary Summarize(const std::vector<Spot>& heap) {
    HeapSummary s;
    for (const Spot& lower : heap) {
        ++s.perLayer[lower.layer];
        const bool hidden =
            std::any_of(heap.begin(), heap.end(), [&](const Spot& upper) { return Covers(upper, lower); });
        ++(hidden ? s.covered : s.free);
    }
    return s;
}

} // namespace maps
