#include "music.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wav.h"

namespace sound {

namespace {

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};

struct Song {
    int key;                  // MIDI note of the tonic, around middle C
    int bpm;                  // chosen so a beat is a whole number of samples
    std::vector<int> degrees; // one chord a bar: 0 = I .. 6 = vii
    std::uint32_t seed;
    bool shaker;
    // Bars whose melody repeats an earlier bar's (bar -> source); the rest are new.
    std::vector<std::pair<int, int>> repeats;
};

// The triad on a scale degree, as semitones above the key.
std::array<int, 3> Triad(int degree) {
    std::array<int, 3> t{};
    for (int i = 0; i < 3; ++i) {
        const int d = degree + 2 * i;
        t[static_cast<std::size_t>(i)] = kMajor[static_cast<std::size_t>(d % 7)] + 12 * (d / 7);
    }
    return t;
}

// One cycle of a soft, organ-like wave: a few harmonics falling off fast.
const std::vector<float>& PadWave() {
    static const std::vector<float> wave = [] {
        std::vector<float> w(4096);
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double x = kTwoPi * static_cast<double>(i) / static_cast<double>(w.size());
            double s = 0.0;
            for (int n = 1; n <= 6; ++n)
                s += std::sin(n * x) / std::pow(n, 1.8);
            w[i] = static_cast<float>(s);
        }
        return w;
    }();
    return wave;
}

float Table(const std::vector<float>& w, double phase) {
    const double at = (phase - std::floor(phase)) * static_cast<double>(w.size());
    const auto i = static_cast<std::size_t>(at);
    const double f = at - static_cast<double>(i);
    return static_cast<float>((1.0 - f) * w[i % w.size()] + f * w[(i + 1) % w.size()]);
}

// A chord held for a bar with slow swells, two slightly detuned voices a note.
void AddPad(Buffer& out, double start, double length, const std::vector<double>& notes, float amp) {
    const std::vector<float>& wave = PadWave();
    for (double note : notes) {
        for (double detune : {-0.04, 0.04}) {
            const double f = Midi(note + detune);
            double phase = 0.0;
            Add(
                out, start, length + 1.2,
                [&](double t) {
                    phase += f / kRate;
                    const double rise = std::min(1.0, t / 0.7);
                    const double fall = t > length ? std::exp(-(t - length) / 0.35) : 1.0;
                    return amp * static_cast<float>(rise * rise * fall) * Table(wave, phase);
                },
                true);
        }
    }
}

void AddBass(Buffer& out, double start, double freq, float amp, double length) {
    Add(
        out, start, length,
        [&](double t) {
            const double env = std::min(1.0, t / 0.015) * std::exp(-t / (0.5 * length)) *
                               std::clamp((length - t) / 0.08, 0.0, 1.0);
            return amp * static_cast<float>(
                             env * (std::sin(kTwoPi * freq * t) + 0.25 * std::sin(2.0 * kTwoPi * freq * t)));
        },
        true);
}

// A quiet brush of high noise.
void AddShake(Buffer& out, double start, float amp, std::uint32_t seed) {
    Noise noise(seed);
    Svf filter;
    Add(
        out, start, 0.12,
        [&](double t) { return amp * Strike(t, 0.004, 0.022) * filter.Process(noise(), 7000.0, 0.8).high; },
        true);
}

// A feedback echo run over the loop twice, so the echoes of the end land on its start.
void CircularEcho(Buffer& b, std::size_t delay, float feedback, float wet) {
    Buffer line(delay, 0.0f);
    Buffer out(b.size());
    std::size_t at = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < b.size(); ++i) {
            const float echo = line[at];
            line[at] = b[i] + feedback * echo;
            at = (at + 1) % delay;
            if (pass == 1) out[i] = b[i] + wet * echo;
        }
    }
    b = std::move(out);
}

struct Note {
    int eighth; // start within the bar
    int length; // in eighths
};

// Rhythms for a bar of eight eighths: calm, with room between the notes.
const std::array<std::vector<Note>, 5>& Rhythms() {
    static const std::array<std::vector<Note>, 5> r = {{
        {{0, 2}, {2, 2}, {4, 4}},
        {{0, 3}, {3, 1}, {4, 2}, {6, 2}},
        {{0, 4}, {4, 2}, {6, 2}},
        {{0, 2}, {3, 1}, {4, 4}},
        {{0, 6}, {6, 2}},
    }};
    return r;
}

using Melody = std::vector<std::vector<std::pair<Note, int>>>; // a bar's notes and their steps

int Pitch(const Song& song, int step) {
    return song.key + 12 * (step / 5) + kPentatonic[static_cast<std::size_t>(step % 5)];
}

// The melody walks the pentatonic scale; strong beats land on a tone of the chord. Steps count
// pentatonic notes from the key; 1..8 is a comfortable singing range.
Melody Compose(const Song& song) {
    Noise pick(song.seed);
    const int bars = static_cast<int>(song.degrees.size());
    Melody melody(static_cast<std::size_t>(bars));
    int step = 5;
    for (int b = 0; b < bars; ++b) {
        if (auto it =
                std::find_if(song.repeats.begin(), song.repeats.end(), [&](auto& r) { return r.first == b; });
            it != song.repeats.end()) {
            melody[static_cast<std::size_t>(b)] = melody[static_cast<std::size_t>(it->second)];
            continue;
        }
        const auto triad = Triad(song.degrees[static_cast<std::size_t>(b)]);
        const auto& rhythm = Rhythms()[static_cast<std::size_t>(pick.Range(0.0, 5.0))];
        const bool last = b == bars - 1;
        for (const Note& n : rhythm) {
            // Mostly steps to a neighbour, sometimes a skip or a repeat; turns back at the edges.
            static constexpr std::array<int, 8> moves = {-2, -1, -1, 0, 1, 1, 2, -1};
            int move = moves[static_cast<std::size_t>(pick.Range(0.0, 8.0))];
            if (step + move < 1 || step + move > 8) move = -move;
            step += move;
            if (n.eighth % 4 == 0) {
                // Move to the nearest step whose pitch class is in the chord.
                for (int d : {0, 1, -1, 2, -2}) {
                    const int s = std::clamp(step + d, 1, 8);
                    const int pc = (Pitch(song, s) - song.key) % 12;
                    if (std::any_of(triad.begin(), triad.end(), [&](int t) { return t % 12 == pc; })) {
                        step = s;
                        break;
                    }
                }
            }
            // The loop's last note leads home to the tonic.
            if (last && &n == &rhythm.back()) step = 5;
            melody[static_cast<std::size_t>(b)].push_back({n, step});
        }
    }
    return melody;
}

Buffer Render(const Song& song) {
    const std::size_t beat = static_cast<std::size_t>(kRate * 60 / song.bpm);
    const double beatSeconds = static_cast<double>(beat) / kRate;
    const double bar = 4.0 * beatSeconds;
    const int bars = static_cast<int>(song.degrees.size());
    Buffer pads(beat * 4 * static_cast<std::size_t>(bars));
    Buffer plucks(pads.size());
    const Melody melody = Compose(song);

    for (int b = 0; b < bars; ++b) {
        const double at = b * bar;
        const auto triad = Triad(song.degrees[static_cast<std::size_t>(b)]);
        const int root = song.key + triad[0];
        // A close voicing, between the fifth below the key and the fourth above it.
        std::vector<double> chord;
        for (int t : triad)
            chord.push_back(song.key - 7 + ((t + 7) % 12));
        AddPad(pads, at, bar, chord, 0.045f);
        AddBass(pads, at, Midi(root - 24), 0.22f, 2.0 * beatSeconds);
        AddBass(pads, at + 2.0 * beatSeconds, Midi(root - 24), 0.14f, 2.0 * beatSeconds);
        for (const auto& [n, s] : melody[static_cast<std::size_t>(b)]) {
            const double start = at + n.eighth * beatSeconds / 2.0;
            AddPluck(plucks, start, Midi(Pitch(song, s)), 2.2f, std::min(1.8, 0.6 + n.length * 0.35), 0.45,
                     song.seed + static_cast<std::uint32_t>(b * 16 + n.eighth), true);
            if (n.length >= 4) AddBell(plucks, start, Midi(Pitch(song, s) + 12), 0.08f, 0.6, true);
        }
        // A soft arpeggio under the melody, on the off beats.
        for (int e = 1; e < 8; e += 2) {
            const int t = triad[static_cast<std::size_t>((e / 2) % 3)];
            AddPluck(plucks, at + e * beatSeconds / 2.0, Midi(song.key + t), 0.7f, 0.7, 0.2,
                     song.seed + 1000u + static_cast<std::uint32_t>(b * 8 + e), true);
        }
        if (song.shaker)
            for (int e = 0; e < 8; ++e)
                AddShake(pads, at + e * beatSeconds / 2.0, e % 2 ? 0.05f : 0.025f,
                         song.seed + 2000u + static_cast<std::uint32_t>(b * 8 + e));
    }
    CircularEcho(plucks, beat * 3 / 4, 0.3f, 0.35f);
    for (std::size_t i = 0; i < pads.size(); ++i)
        pads[i] += plucks[i];
    // Plucks start with sharp peaks that would set the level alone; round them off gently so
    // the loop can sit at a useful loudness under its peak limit.
    Normalise(pads, 0.0);
    const float drive = 2.0f;
    for (float& s : pads)
        s = std::tanh(drive * s) / std::tanh(drive);
    return pads;
}

} // namespace

std::vector<Recipe> Music() {
    // The hall: slow, in D, eight bars (25.6 s).
    const Song hall{62, 75, {0, 5, 3, 4, 0, 2, 3, 4}, 7, false, {{4, 0}}};
    // A level: a little livelier, in C, twelve bars (32 s), the first phrase coming back last.
    const Song level{60, 90, {0, 5, 3, 4, 2, 5, 3, 4, 0, 5, 1, 4}, 9, true, {{8, 0}, {9, 1}}};
    return {{"BGM2", [hall] { return Render(hall); }}, {"BGM", [level] { return Render(level); }}};
}

} // namespace sound
