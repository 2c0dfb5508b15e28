#pragma once

#include <cstdint>

namespace engine {

// The clocks of one frame. Scaled time follows timeScale; real time does not.
struct Time {
    double time = 0.0;         // scaled seconds since start
    double unscaledTime = 0.0; // real seconds since start
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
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
