#pragma once

#include "effects.h"

namespace sound {

// The two music loops: "BGM2" in the hall, "BGM" in a level. Each is a whole number of bars
// whose tails wrap round to the start, so it loops without a seam.
std::vector<Recipe> Music();

} // namespace sound
