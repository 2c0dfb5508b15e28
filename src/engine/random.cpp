/*
 * Draws ranged numbers from the seeded generator; an empty or reversed range returns the minimum
 * without a draw and so does not advance the sequence.
 */
#include "engine/random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Both ends included: draw on a fine integer grid.
    constexpr std::uint64_t kSteps = 1u << 24;
    // A float holds every integer up to 2^24 exactly, so the drawn step is not rounded before the
    // division.
    std::uniform_int_distribution<std::uint64_t> d(0, kSteps);
    return min + (max - min) * static_cast<float>(d(gen_)) / static_cast<float>(kSteps);
}

double Random::RangeDouble(double min, double max) {
    if (max <= min) return min;
    constexpr std::uint64_t kSteps = 1ull << 52;
    std::uniform_int_distribution<std::uint64_t> d(0, kSteps);
    return min + (max - min) * static_cast<double>(d(gen_)) / static_cast<double>(kSteps);
}

} // namespace engine
