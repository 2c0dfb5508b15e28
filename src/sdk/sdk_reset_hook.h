#pragma once

#include <atomic>

// Ties static SDK state to the engine's statics store, so that every test starts a new game.
// The store forgets its hooks once it has run them, so the hook arms itself again on next use.
class SdkResetHook {
public:
    constexpr explicit SdkResetHook(void (*reset)()) : reset_(reset) {}
    // Cheap after the first call of a game; callable from any thread.
    void Arm();

private:
    std::atomic<bool> armed_{false};
    void (*reset_)();
};
