#include "sdk/host/zogame/library.h"

namespace zohost {

Library::Library() {
    // A write fails long after the game's call returned; the log is where that is told.
    crashes.OnFailure([this](const std::string& line) { log.Warn(line); });
}

Library& library() {
    static Library instance;
    return instance;
}

} // namespace zohost
