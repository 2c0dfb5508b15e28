/*
 * Tracks progress through a named state as a number and plays no clip itself. Play sets the state
 * and its starting point, then Update moves the progress on by frame time, speed and state length.
 */
#include "engine/ui/animator.h"

#include "engine/engine.h"
#include "engine/json_util.h"

namespace engine {

void Animator::Configure(const nlohmann::json& j, const PathResolver&) {
    controller = json_util::String(j, "controller", controller);
    speed = json_util::Float(j, "speed", speed);
    unscaledTime = json_util::Bool(j, "unscaledTime", unscaledTime);
    if (auto it = j.find("states"); it != j.end() && it->is_object())
        for (const auto& [name, length] : it->items())
            if (length.is_number()) stateLengths[name] = length.get<float>();
    // Without a "state" entry the current state and its progress stay as they are.
    if (std::string entry = json_util::String(j, "state"); !entry.empty()) Play(entry);
    SetEnabled(json_util::Bool(j, "enabled", enabled()));
}

void Animator::Play(const std::string& state, float normalizedTime) {
    state_ = state;
    normalizedTime_ = normalizedTime;
}

float Animator::StateLength(const std::string& state) const {
    auto it = stateLengths.find(state);
    // A listed length of zero or less also counts as one second, which keeps the division in
    // Update valid.
    return it != stateLengths.end() && it->second > 0.0f ? it->second : 1.0f;
}

void Animator::Update() {
    if (state_.empty()) return;
    const Time& t = time();
    const float dt = unscaledTime ? t.unscaledDeltaTime : t.deltaTime;
    // With speed 2 and a length of 4 seconds, a 0.5 second frame adds 0.25. Nothing wraps or
    // clamps the sum.
    normalizedTime_ += dt * speed / StateLength(state_);
}

} // namespace engine
