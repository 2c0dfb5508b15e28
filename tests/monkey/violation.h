#pragma once

#include <string>
#include <utility>

namespace monkey {

// A broken rule: which one (a short name that stays the same for the same fault, so a shrunk
// game can be told to fail "the same way") and what exactly was seen.
struct Violation {
    std::string rule;
    std::string detail;
};

inline Violation Broke(const char* rule, std::string detail) {
    return Violation{rule, std::move(detail)};
}

} // namespace monkey
