/*
 * Builds short game sounds by synthesis and returns them as a list of named recipes. Each sound
 * function makes a buffer of a fixed length in seconds, then lays voices over it, each with its
 * own start time: bells, plucks, thumps, knocks, filtered noise and plain sines. The shapes are
 * functions of t, the time since that voice began, and not since the buffer began. Oscillator
 * phases, noise and filters carry state from sample to sample, so a voice's samples have to be
 * computed in time order. The noise seeds are fixed numbers, and layers that sound together get
 * different ones.
 */
#include "effects.h"

#include <algorithm>
#include <array>

namespace sound {

namespace {

// A note of the C major pentatonic, counting from C5 upwards.
double Pentatonic(int step) {
    // Five steps make an octave: step 7 is 72 + 12 plus the scale's third entry. A negative step
    // would index outside the table, since -1 % 5 is -1.
    return Midi(72 + 12 * (step / 5) + kPentatonic[static_cast<std::size_t>(step % 5)]);
}

// Filtered noise shaped by envelope(t) with a cutoff that may move with time.
template <class Env, class Cutoff>
void AddNoise(Buffer& out, double start, double length, std::uint32_t seed, Env env, Cutoff cutoff,
              double q = 0.9, bool band = true) {
    // Noise and filter stay outside the per-sample function because both continue from their last
    // state; made anew at each sample, they would never move on.
    Noise noise(seed);
    Svf filter;
    Add(out, start, length, [&](double t) {
        const Svf::Out o = filter.Process(noise(), cutoff(t), q);
        return env(t) * (band ? o.band : o.low);
    });
}

// A mellow voice for phrases: a sine with a little of its octave and twelfth, and a slow vibrato.
void AddSoftNote(Buffer& out, double start, double freq, float amp, double length) {
    double phase = 0.0;
    Add(out, start, length, [&](double t) {
        // The phase is summed sample by sample because the frequency moves. Multiplying the
        // wavering frequency by t instead would make the vibrato swing wider as the note goes on.
        phase += kTwoPi * freq * (1.0 + 0.003 * std::sin(kTwoPi * 5.0 * t)) / kRate;
        // A 20 ms rise and a linear fade over the last 60 ms keep both ends free of clicks; the
        // decay alone would stop at a step. With length 0.3 and t 0.27 the decay is at 0.22 and
        // the fade halves it to 0.11.
        const double env = std::min(1.0, t / 0.02) * std::exp(-t / (0.6 * length)) *
                           std::clamp((length - t) / 0.06, 0.0, 1.0);
        return amp * static_cast<float>(
                         env * (std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase)));
    });
}

Buffer Button() {
    Buffer b(Samples(0.1));
    AddThump(b, 0.0, 420.0, 700.0, 0.012, 0.9f, 0.022);
    AddNoise(
        b, 0.0, 0.01, 11, [](double t) { return 0.3f * Strike(t, 0.0005, 0.002); },
        [](double) { return 2500.0; });
    return b;
}

Buffer Return() {
    Buffer b(Samples(0.3));
    // The cutoff falls from 3100 Hz towards 300 Hz while the sine below slides from 750 Hz towards
    // 250 Hz, so both layers sink together.
    AddNoise(
        b, 0.0, 0.3, 12, [](double t) { return Strike(t, 0.03, 0.07); },
        [](double t) { return 300.0 + 2800.0 * std::exp(-t / 0.08); }, 1.6);
    double phase = 0.0;
    Add(b, 0.0, 0.28, [&](double t) {
        phase += kTwoPi * (250.0 + 500.0 * std::exp(-t / 0.07)) / kRate;
        return 0.25f * Strike(t, 0.01, 0.08) * static_cast<float>(std::sin(phase));
    });
    return b;
}

Buffer Click3DBox() {
    Buffer b(Samples(0.15));
    AddKnock(b, 0.0, 560.0, 1.0f, 0.035, 13);
    return b;
}

Buffer Clear() {
    Buffer b(Samples(1.1));
    Noise pick(14);
    for (int i = 0; i < 14; ++i) {
        const double at = 0.05 * i;
        // Whole-number division lifts the base step at every second bell, from 5 at i = 0 to 11 at
        // i = 13, and the random part is cut to a whole step so the bell stays in the scale.
        const int step = 5 + i / 2 + static_cast<int>(pick.Range(0.0, 2.0));
        AddBell(b, at, Pentatonic(step), 0.35f * (1.0f - 0.03f * static_cast<float>(i)), 0.18);
    }
    AddNoise(
        b, 0.0, 1.0, 15, [](double t) { return 0.25f * Strike(t, 0.3, 0.25); },
        [](double t) { return 3000.0 + 6000.0 * t; }, 2.0);
    return b;
}

Buffer Reset() {
    Buffer b(Samples(0.6));
    Noise pick(16);
    // Seeds 100 to 113 give each knock noise of its own, apart from the generator that scatters
    // them.
    for (int i = 0; i < 14; ++i) {
        const double at = pick.Range(0.0, 0.45);
        AddKnock(b, at, pick.Range(450.0, 800.0), static_cast<float>(pick.Range(0.35, 0.8)), 0.02,
                 100 + static_cast<std::uint32_t>(i));
    }
    return b;
}

Buffer Fail() {
    Buffer b(Samples(1.45));
    // E, D, C, A: down to the minor's root.
    const std::array<double, 4> notes = {76, 74, 72, 69};
    // Notes start 0.22 s apart and last 0.3 s, so each runs into the next. The last one starts at
    // 0.66 s and ends at 1.41 s, just inside the buffer.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        AddSoftNote(b, 0.22 * static_cast<double>(i), Midi(notes[i]), 0.5f, last ? 0.75 : 0.3);
    }
    return b;
}

Buffer Win() {
    Buffer b(Samples(1.3));
    // A C major arpeggio over two octaves, with the top note left to ring longest.
    const std::array<double, 6> notes = {72, 76, 79, 84, 88, 91};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double at = 0.07 * static_cast<double>(i);
        const bool last = i + 1 == notes.size();
        AddPluck(b, at, Midi(notes[i]), 0.6f, last ? 1.1 : 0.6, 0.8, 20 + static_cast<std::uint32_t>(i));
        AddBell(b, at, Midi(notes[i]), 0.25f, last ? 0.5 : 0.2);
    }
    return b;
}

Buffer Broken() {
    Buffer b(Samples(0.7));
    // The bursts overlap, each lasting 80 ms. Taking the seed from the start time in milliseconds
    // keeps them from being copies of one noise.
    for (double at : {0.0, 0.009, 0.021})
        AddNoise(
            b, at, 0.08, 30 + static_cast<std::uint32_t>(at * 1000.0),
            [](double t) { return 0.9f * Strike(t, 0.0005, 0.012); }, [](double) { return 4200.0; }, 0.8);
    AddBell(b, 0.01, Midi(93), 0.35f, 0.3);
    AddBell(b, 0.03, Midi(100), 0.25f, 0.22);
    return b;
}

Buffer Nont() {
    Buffer b(Samples(0.32));
    // Filter and phase are made inside the loop so that the second, lower note starts from rest,
    // 20 ms after the first ends.
    for (auto [at, freq] : {std::pair{0.0, 196.0}, std::pair{0.15, 165.0}}) {
        Svf filter;
        double phase = 0.0;
        Add(b, at, 0.13, [&](double t) {
            phase += kTwoPi * freq / kRate;
            // A soft square: odd harmonics, then a low-pass takes the edge off.
            const double square = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
            const double env = std::min(1.0, t / 0.008) * std::clamp((0.13 - t) / 0.03, 0.0, 1.0);
            // The envelope is applied after the filter, so the note ends in silence even if the
            // filter is still ringing.
            return static_cast<float>(env) * filter.Process(static_cast<float>(square), 900.0).low;
        });
    }
    return b;
}

Buffer Tips() {
    Buffer b(Samples(0.95));
    // Up three steps, down two: the line zigzags but climbs overall.
    const std::array<int, 8> steps = {8, 11, 9, 12, 10, 13, 11, 14};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double f = Pentatonic(steps[i]);
        double phase = 0.0;
        Add(b, 0.055 * static_cast<double>(i), 0.5, [&](double t) {
            phase += kTwoPi * f * (1.0 + 0.006 * std::sin(kTwoPi * 7.0 * t)) / kRate;
            return 0.3f * Strike(t, 0.003, 0.12) * static_cast<float>(std::sin(phase));
        });
    }
    AddNoise(
        b, 0.0, 0.8, 40, [](double t) { return 0.12f * Strike(t, 0.1, 0.2); }, [](double) { return 8000.0; },
        3.0);
    return b;
}

// The merge chimes: each a grace note below and a bell, one pentatonic step above the last.
Buffer Chime(int level) {
    Buffer b(Samples(0.8));
    const double f = Pentatonic(level);
    // Two thirds of the frequency is a pure fifth below; it leads the bell by 60 ms.
    AddBell(b, 0.0, f * 2.0 / 3.0, 0.3f, 0.08);
    AddBell(b, 0.06, f, 0.6f, 0.35);
    AddSoftNote(b, 0.06, f, 0.2f, 0.6);
    return b;
}

Buffer Max() {
    Buffer b(Samples(1.5));
    const std::array<double, 7> chord = {48, 55, 60, 64, 67, 72, 76};
    for (std::size_t i = 0; i < chord.size(); ++i) {
        const double at = 0.02 * static_cast<double>(i);
        AddPluck(b, at, Midi(chord[i]), 0.35f, 1.45, 0.7, 50 + static_cast<std::uint32_t>(i));
        AddBell(b, at, Midi(chord[i] + 12), 0.12f, 0.5);
        AddSoftNote(b, at, Midi(chord[i]), 0.12f, 1.4);
    }
    return b;
}

Buffer Fire() {
    Buffer b(Samples(0.8));
    // The cutoff swells from 400 Hz to 4000 Hz at 0.35 s and is back at 0.7 s. The min holds it
    // there: without it the sine would turn negative and take the cutoff below zero before 0.8 s.
    AddNoise(
        b, 0.0, 0.8, 60, [](double t) { return Strike(t, 0.18, 0.15); },
        [](double t) { return 400.0 + 3600.0 * std::sin(std::numbers::pi * std::min(t / 0.7, 1.0)); }, 0.8,
        false);
    AddThump(b, 0.0, 60.0, 30.0, 0.2, 0.3f, 0.2);
    return b;
}

Buffer Heare() {
    Buffer b(Samples(0.75));
    AddThump(b, 0.0, 55.0, 45.0, 0.03, 1.0f, 0.07);
    AddThump(b, 0.26, 50.0, 40.0, 0.03, 0.7f, 0.07);
    return b;
}

// Impacts: a thump and a dull knock of noise, lower and longer as they grow.
Buffer Hit(int size) {
    // Sizes 0, 1 and 2 give scales 1, 1.8 and 2.6. Times are multiplied and frequencies divided by
    // it, so size 2 lasts 0.468 s with the noise cutoff near 692 Hz.
    const double scale = 1.0 + 0.8 * size;
    Buffer b(Samples(0.18 * scale));
    AddThump(b, 0.0, 200.0 / scale, 220.0 / scale, 0.015, 1.0f, 0.05 * scale);
    AddNoise(
        b, 0.0, 0.1 * scale, 70 + static_cast<std::uint32_t>(size),
        [scale](double t) { return 0.6f * Strike(t, 0.001, 0.02 * scale); },
        [scale](double) { return 1800.0 / scale; }, 0.7, false);
    return b;
}

Buffer Bomb() {
    Buffer b(Samples(1.4));
    AddThump(b, 0.0, 32.0, 60.0, 0.08, 1.0f, 0.35);
    AddNoise(
        b, 0.0, 1.4, 80, [](double t) { return 0.8f * Strike(t, 0.01, 0.3); },
        [](double t) { return 150.0 + 600.0 * std::exp(-t / 0.2); }, 0.7, false);
    return b;
}

Buffer GetMoney() {
    Buffer b(Samples(0.7));
    for (int i = 0; i < 4; ++i) {
        // Each coin is 12% higher than the last: 2100, 2352, 2634 and 2950 Hz.
        const double f = 2100.0 * std::pow(1.12, i);
        const double at = 0.07 * i;
        // Coins ring with partials that sit far from a harmonic series.
        for (auto [ratio, level] : {std::pair{1.0, 0.5f}, std::pair{1.47, 0.3f}, std::pair{2.09, 0.2f}})
            Add(b, at, 0.4, [&](double t) {
                return level * Strike(t, 0.001, 0.12) * static_cast<float>(std::sin(kTwoPi * f * ratio * t));
            });
    }
    return b;
}

} // namespace

std::vector<Recipe> Effects() {
    std::vector<Recipe> r = {
        {"button", Button},
        {"return", Return},
        {"click3DBox", Click3DBox},
        {"clear", Clear},
        {"reset", Reset},
        {"fail", Fail},
        {"win", Win},
        {"broken", Broken},
        {"Nont", Nont},
        {"Tips", Tips},
        {"max", Max},
        {"Fire", Fire},
        {"Heare", Heare},
        {"HitBox1", [] { return Hit(0); }},
        {"HitBox2", [] { return Hit(1); }},
        {"HitBox3", [] { return Hit(2); }},
        {"Bomb", Bomb},
        {"GetMoney", GetMoney},
    };
    // 4096 .. 262144: each merge a step higher.
    int level = 0;
    for (const char* name : {"4096", "8192", "16384", "32768", "65536", "131072", "262144"}) {
        // The level is captured by value because the recipe runs after the loop and this function
        // have ended; "16384" keeps its 2.
        r.push_back({name, [level] { return Chime(level); }});
        ++level;
    }
    return r;
}

} // namespace sound
