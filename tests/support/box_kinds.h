#pragma once

#include "puzzle/box_type.h"

// The item kinds by their short names, as a test writes a heap or a bar.
namespace box_kinds {

inline constexpr BoxType A1 = BoxType::A1, B1 = BoxType::B1, C1 = BoxType::C1, D1 = BoxType::D1,
                         E1 = BoxType::E1, F1 = BoxType::F1, A2 = BoxType::A2, B2 = BoxType::B2,
                         wA = BoxType::wA, nont = BoxType::nont;

} // namespace box_kinds
