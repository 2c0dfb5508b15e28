#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one random source of the game. Seeded once, so a run replays exactly.
class Random {
public:
    void Seed(std::uint64_t seed) {
        seed_ = seed;
        gen_.seed(seed);
    }
    std::uint64_t seed() const { return seed_; }
    // An integer from minInclusive to maxExclusive - 1 (minInclusive when the range is empty).
    int Range(int minInclusive, int maxExclusive);
    // A float from min to max, both included.
    float Range(float min, float max);
    double RangeDouble(double min, double max);
    float value() { return Range(0.0f, 1.0f); }

private:
    std::uint64_t seed_ = 0;
    std::mt19937_64 gen_;
};

} // namespace engine
