#pragma once

#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace sound {

struct Recipe {
    std::string name; // the clip's name under Audio/
    std::function<Buffer()> make;
};

// The short sounds of the UI and the puzzle, dry and unnormalised.
std::vector<Recipe> Effects();

} // namespace sound
