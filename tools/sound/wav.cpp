/*
 * Sets the level and edges of a mono buffer in place, then encodes it as a WAV file. WriteWav
 * clips instead of scaling, so levels must be set before it. Fading can lower the peak, so it
 * belongs before normalising.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace sound {

void Normalise(Buffer& samples, double peakDb, double maxRmsDb) {
    float peak = 0.0f;
    double power = 0.0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
        power += static_cast<double>(s) * s;
    }
    // Silent or empty input is left alone; either would divide by zero below.
    if (peak <= 0.0f) return;
    const double rms = std::sqrt(power / static_cast<double>(samples.size()));
    // The smaller gain wins: peak 0.5 and rms 0.25 with limits -3 and -14 give 1.42 and 0.80, so
    // 0.80 is used.
    const auto gain = static_cast<float>(
        std::min(std::pow(10.0, peakDb / 20.0) / peak, std::pow(10.0, maxRmsDb / 20.0) / rms));
    for (float& s : samples)
        s *= gain;
}

void FadeEnds(Buffer& samples, double fadeIn, double fadeOut) {
    // A clip shorter than a ramp gets a ramp of its own length.
    const std::size_t in = std::min(Samples(fadeIn), samples.size());
    const std::size_t out = std::min(Samples(fadeOut), samples.size());
    // Raised cosines: no corner where the ramp meets the sound.
    for (std::size_t i = 0; i < in; ++i)
        samples[i] *=
            static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / in));
    // Counts back from the end, so the very last sample becomes zero.
    for (std::size_t i = 0; i < out; ++i)
        samples[samples.size() - 1 - i] *=
            static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / out));
}

namespace {

// Low byte first, whatever the host's byte order: 44100 in four bytes is 44 AC 00 00.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

bool WriteWav(const std::filesystem::path& file, const Buffer& samples) {
    constexpr std::uint32_t channels = 1, bits = 16;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * channels * bits / 8);
    std::string bytes = "RIFF";
    // The 36 covers "WAVE" (4), the format chunk (24) and the data chunk's header (8).
    Put(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    Put(bytes, 16, 4); // size of the format chunk
    Put(bytes, 1, 2);  // PCM
    Put(bytes, channels, 2);
    Put(bytes, kRate, 4);
    Put(bytes, kRate * channels * bits / 8, 4); // bytes per second
    Put(bytes, channels * bits / 8, 2);         // bytes per frame
    Put(bytes, bits, 2);
    bytes += "data";
    Put(bytes, dataBytes, 4);
    for (float s : samples) {
        const long v = std::clamp(std::lround(s * 32767.0f), -32768L, 32767L);
        // The mask keeps the two's complement low half, so -1 is stored as FFFF.
        Put(bytes, static_cast<std::uint32_t>(v) & 0xffff, 2);
    }
    // Binary mode stops newline translation from altering sample bytes. If opening fails, the
    // write does nothing and the result is false.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace sound
