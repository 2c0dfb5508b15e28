#pragma once

#include <functional>

#include "engine/behaviour.h"

namespace sdk_host {

// Counts seconds down in real time, which runs on while the game pauses its own clock (an
// advert usually plays over a paused game). Says each new whole second, then that it ended.
class Countdown : public engine::ComponentOf<Countdown, engine::Behaviour> {
public:
    const char* kind() const override { return "SdkCountdown"; }

    // `tick` hears the whole seconds left, at once and at each change; `done` runs once at zero.
    void Begin(double seconds, std::function<void(int)> tick, std::function<void()> done);
    bool finished() const { return finished_; }
    void Update() override;

private:
    double endsAt_ = 0.0;
    int shown_ = -1;
    bool finished_ = false;
    std::function<void(int)> tick_;
    std::function<void()> done_;
};

} // namespace sdk_host
