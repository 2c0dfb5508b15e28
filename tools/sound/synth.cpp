/*
 * Builds percussive and plucked tones sample by sample and sums them into the caller's buffer. The
 * functions prepare their constants, then pass Add a lambda that it calls once per sample in time
 * order. Phases, filter memory and the delay line live in the enclosing function and are captured
 * by reference, so they carry over from one sample to the next.
 */
#include "synth.h"

#include <algorithm>
#include <array>

namespace sound {

void AddBell(Buffer& out, double start, double freq, float amp, double decay, bool circular) {
    // Ratios near a tuned bar's, kept low so the pitch reads clearly.
    static constexpr std::array<double, 4> ratio = {1.0, 2.0, 3.01, 4.17};
    static constexpr std::array<float, 4> level = {1.0f, 0.42f, 0.18f, 0.10f};
    for (std::size_t i = 0; i < ratio.size(); ++i) {
        const double f = freq * ratio[i];
        // Ratios ascend, so the first partial above 19845 Hz ends the loop: at 5000 Hz the third
        // (15050) sounds and the fourth (20850) is dropped.
        if (f > 0.45 * kRate) break;
        const double d = decay / (1.0 + 0.9 * static_cast<double>(i));
        Add(
            out, start, std::min(6.0 * d, 8.0),
            [&](double t) {
                return amp * level[i] * Strike(t, 0.002, d) * static_cast<float>(std::sin(kTwoPi * f * t));
            },
            circular);
    }
}

void AddThump(Buffer& out, double start, double freq, double drop, double dropTime, float amp, double decay) {
    double phase = 0.0;
    Add(out, start, 6.0 * decay, [&](double t) {
        // The frequency changes during the sound, so phase is summed step by step; sin(kTwoPi * f
        // * t) with a moving f would bend the pitch wrongly.
        phase += kTwoPi * (freq + drop * std::exp(-t / dropTime)) / kRate;
        return amp * Strike(t, 0.003, decay) * static_cast<float>(std::sin(phase));
    });
}

void AddPluck(Buffer& out, double start, double freq, float amp, double seconds, double brightness,
              std::uint32_t seed, bool circular) {
    // The loop's averaging filter delays half a sample; the rest is a fractional delay line.
    const double period = static_cast<double>(kRate) / freq - 0.5;
    // At 441 Hz period is 99.5, so the taps read 99 and 100 samples back, mixed half and half; the
    // averaging adds the last half sample, making 100.
    const auto len = static_cast<std::size_t>(period) + 2;
    const double frac = period - std::floor(period);
    std::vector<float> line(len);
    Noise noise(seed);
    // A soft excitation: filtered noise, brighter with `brightness`.
    float lp = 0.0f;
    for (float& s : line) {
        lp += static_cast<float>(0.2 + 0.7 * brightness) * (noise() - lp);
        s = lp;
    }
    // Lose a fixed fraction per second whatever the pitch, so high and low notes ring alike.
    const double damping = std::pow(0.001, 1.0 / (seconds * freq));
    const auto whole = static_cast<std::size_t>(period);
    std::size_t write = 0;
    float prev = 0.0f;
    Add(
        out, start, seconds,
        [&](double t) {
            // Adding len first keeps the unsigned subtraction from wrapping below zero.
            const std::size_t a = (write + len - whole) % len;
            const std::size_t b = (a + len - 1) % len;
            const float delayed = static_cast<float>((1.0 - frac) * line[a] + frac * line[b]);
            const float y = static_cast<float>(damping) * 0.5f * (delayed + prev);
            prev = delayed;
            line[write] = y;
            write = (write + 1) % len;
            // Shapes only the output, not what is fed back into line.
            const double fadeOut = std::clamp((seconds - t) / 0.05, 0.0, 1.0);
            return amp * y * static_cast<float>(std::min(1.0, t / 0.004) * fadeOut);
        },
        circular);
}

void AddKnock(Buffer& out, double start, double freq, float amp, double decay, std::uint32_t seed) {
    static constexpr std::array<double, 4> ratio = {1.0, 2.27, 3.84, 5.9};
    static constexpr std::array<float, 4> level = {1.0f, 0.55f, 0.3f, 0.14f};
    for (std::size_t i = 0; i < ratio.size(); ++i) {
        const double f = freq * ratio[i];
        const double d = decay / (1.0 + 0.7 * static_cast<double>(i));
        Add(out, start, 6.0 * d, [&](double t) {
            return amp * level[i] * Strike(t, 0.0008, d) * static_cast<float>(std::sin(kTwoPi * f * t));
        });
    }
    Noise noise(seed);
    Svf filter;
    // The click has its own fixed 2 ms decay, whatever the knock's, and its noise is centred on
    // three times freq.
    Add(out, start, 0.012, [&](double t) {
        return 0.5f * amp * Strike(t, 0.0005, 0.002) * filter.Process(noise(), 3.0 * freq, 1.2).band;
    });
}

} // namespace sound
