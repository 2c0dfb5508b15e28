#pragma once

#include <string>

namespace monkey {

// A broken rule: which one (a short name that stays the same for the same fault, so a shrunk
// game can be told to fail "the same way") and what exactly was seen.
struct Violation {
    std::string rule;
    std::string detail;
};

} // namespace monkey
