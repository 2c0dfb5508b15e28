#pragma once

#include <string>

// The game's own diagnostic sink. It keeps nothing: these lines were only ever meant for a
// developer's console.
struct LogMag {
    static void Log(const std::string&) {}
};
