#pragma once

#include <cstdint>
#include <optional>

// Choices made when the game was started.
struct GameOptions {
    // The developer keys (reset progress, forge the day, clear the bar). A player's stray key
    // must never wipe their progress, so they act only when asked for.
    static inline bool devKeys = false;
    // For developers: today's run starts at this level, and each heap is dealt from a random
    // source of its own in this state, as the analyser deals it, so a deal it found can be played.
    static inline std::optional<int> startLevel;
    static inline std::optional<std::uint64_t> dealSeed;
};
