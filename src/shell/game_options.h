#pragma once

// Choices made when the game was started.
struct GameOptions {
    // The developer keys (reset progress, forge the day, clear the bar). A player's stray key
    // must never wipe their progress, so they act only when asked for.
    static inline bool devKeys = false;
};
