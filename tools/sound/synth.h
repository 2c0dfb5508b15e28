#pragma once

// The small instruments the sounds and the music are built from. Every voice adds itself into
// a buffer at a time; buffers can be circular, so a loop's tails wrap round to its start.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace sound {

inline constexpr int kRate = 44100;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

inline std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}
inline double Midi(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}
// The steps of a major pentatonic scale, in semitones above its tonic.
inline constexpr std::array<int, 5> kPentatonic = {0, 2, 4, 7, 9};

// White noise from a fixed seed; mt19937 gives the same numbers everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : rng_(seed) {}
    float operator()() { return static_cast<float>(rng_() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(rng_() >> 8) / 16777216.0;
    }

private:
    std::mt19937 rng_;
};

// A state-variable filter whose cutoff may move every sample (the usual trapezoidal form).
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out Process(float x, double cutoff, double q = 0.707) {
        const double g = std::tan(std::numbers::pi * std::min(cutoff, 0.45 * kRate) / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + g * a1 * v3;
        const double v2 = ic2_ + g * v1;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
    }

private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

// Adds `length` seconds of voice(t) from `start` seconds on; wraps when `circular`.
template <class Voice>
void Add(Buffer& out, double start, double length, Voice voice, bool circular = false) {
    const auto first = static_cast<std::ptrdiff_t>(std::lround(start * kRate));
    const auto count = static_cast<std::ptrdiff_t>(Samples(length));
    const auto size = static_cast<std::ptrdiff_t>(out.size());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        std::ptrdiff_t at = first + i;
        if (circular)
            at = ((at % size) + size) % size;
        else if (at < 0 || at >= size)
            continue;
        out[static_cast<std::size_t>(at)] += voice(static_cast<double>(i) / kRate);
    }
}

// A soft start over `attack` seconds, then an exponential fall with time constant `decay`.
inline float Strike(double t, double attack, double decay) {
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return static_cast<float>(rise * rise * std::exp(-t / decay));
}

// A struck metal bar: inharmonic partials, the high ones dying first.
void AddBell(Buffer& out, double start, double freq, float amp, double decay, bool circular = false);
// A sine that starts high and falls to `freq`: the body of thumps, pops and booms.
void AddThump(Buffer& out, double start, double freq, double drop, double dropTime, float amp, double decay);
// A plucked string (Karplus-Strong): a short noise burst in a damped delay line.
void AddPluck(Buffer& out, double start, double freq, float amp, double seconds, double brightness,
              std::uint32_t seed, bool circular = false);
// Wood: a few short resonant modes over a click.
void AddKnock(Buffer& out, double start, double freq, float amp, double decay, std::uint32_t seed);

} // namespace sound
