#pragma once

#include <filesystem>

#include "synth.h"

namespace sound {

// Scales so the loudest sample sits at `peakDb` (dB of full scale), or lower if that would
// make the whole louder than `maxRmsDb`: a dense sound at the same peak sounds much louder.
void Normalise(Buffer& samples, double peakDb, double maxRmsDb = 0.0);

// Ramps the ends so a clip starts and stops without a click.
void FadeEnds(Buffer& samples, double fadeIn, double fadeOut);

// Writes 16-bit PCM mono at kRate.
bool WriteWav(const std::filesystem::path& file, const Buffer& samples);

} // namespace sound
