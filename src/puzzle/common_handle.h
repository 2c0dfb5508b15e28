#pragma once

#include <array>
#include <cstdint>

#include "puzzle/box_type.h"

// The level table: per level, the number of triples in the heap, the number of distinct kinds
// (the kinds 0 .. kinds - 1 are used) and the number of the map object that carries the items.
struct CommonHandle {
    static constexpr int kGroups = 0;
    static constexpr int kKinds = 1;
    static constexpr int kMap = 2;
    static const std::array<std::array<std::int32_t, 3>, 78> LevelData;
};

// The waiting kind of a kind's letter; nont for a value without a letter.
BoxType WaitTypeOf(BoxType t);
