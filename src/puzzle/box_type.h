#pragma once

#include <cstdint>
#include <string>

// Item kinds: a letter A..F (value % 6) and a number 1..5 (value / 6 + 1). The waiting kinds
// mark a triple in the bar that is about to break; nont marks an empty slot.
// clang-format off
enum class BoxType : std::int32_t {
    A1, B1, C1, D1, E1, F1,
    A2, B2, C2, D2, E2, F2,
    A3, B3, C3, D3, E3, F3,
    A4, B4, C4, D4, E4, F4,
    A5, B5, C5, D5, E5, F5,
    wA, wB, wC, wD, wE, wF,
    nont,
};
// clang-format on

// The name used to build resource paths ("Materials/" + name, "BoxPic/" + name).
std::string BoxTypeName(BoxType t);
bool IsWaitType(BoxType t);
