#pragma once

#include <vector>

#include "heap_rules.h"

namespace maps {

// The tutorial heap: three small layers, most items free, so the first level teaches tapping
// and matching before it asks for digging.
std::vector<Spot> TutorialHeap();

// The real puzzle: a tall six-petal rosette, bottom layer first.
std::vector<Spot> FlowerHeap();

} // namespace maps
