#pragma once

#include <cstdint>

namespace engine {

// A duration asked for in float seconds is only good to about 1e-7 of itself (0.3f is a
// little above 0.3), so a countdown whose steps come this close to it has run out.
inline constexpr double kTimeSlack = 1e-6;
// Whether a countdown with `secondsLeft` to go has run out.
inline bool TimeUp(double secondsLeft) {
    return secondsLeft <= kTimeSlack;
}

// The clocks of one frame. Scaled time follows timeScale; real time does not.
struct Time {
    double time = 0.0;         // scaled seconds since start
    double unscaledTime = 0.0; // real seconds since start
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    // The same steps unrounded: countdowns subtract these, so 60 steps of 1/60 s make a second.
    double deltaTimeAsDouble = 0.0;
    double unscaledDeltaTimeAsDouble = 0.0;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.0;
    float timeScale = 1.0f;
    // A long stall (a debugger, a dragged window) counts as at most this much game time.
    float maximumDeltaTime = 1.0f / 3.0f;
    // Fixed steps run per frame at most, so a slow frame cannot spiral.
    int maximumFixedSteps = 8;
    std::int64_t frameCount = 0;
    int targetFrameRate = 60;
    int vSyncCount = 1;
};

} // namespace engine
