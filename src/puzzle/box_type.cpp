#include "puzzle/box_type.h"

std::string BoxTypeName(BoxType t) {
    const int v = static_cast<int>(t);
    if (v >= 0 && v < 30) return std::string(1, static_cast<char>('A' + v % 6)) + std::to_string(v / 6 + 1);
    if (v >= 30 && v < 36) return std::string("w") + static_cast<char>('A' + v - 30);
    if (v == 36) return "nont";
    // Like any enumeration, a value without a name prints as its number.
    return std::to_string(v);
}

bool IsWaitType(BoxType t) {
    return t >= BoxType::wA && t <= BoxType::wF;
}
