#pragma once

#include <map>
#include <string>

#include "engine/behaviour.h"

namespace engine {

// Which animation state an object is in and how far through it. The back end (or the
// components it drives) reads the state; the clips themselves live outside the engine.
class Animator : public ComponentOf<Animator, Behaviour> {
public:
    const char* kind() const override { return "Animator"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;
    void Update() override;

    // Restarts `state` from the given point (0 the start, 1 the end).
    void Play(const std::string& state, float normalizedTime = 0.0f);
    const std::string& currentState() const { return state_; }
    bool IsInState(const std::string& state) const { return state_ == state; }
    // Grows past 1 while a looping state repeats.
    float normalizedTime() const { return normalizedTime_; }
    // Seconds of one pass through a state; states not listed last one second.
    float StateLength(const std::string& state) const;

    std::string controller;
    float speed = 1.0f;
    // Keeps animating while the game is paused (time scale 0).
    bool unscaledTime = false;
    std::map<std::string, float, std::less<>> stateLengths;

private:
    std::string state_;
    float normalizedTime_ = 0.0f;
};

} // namespace engine
