#pragma once

#include <chrono>

#include "engine/audio_device.h"
#include "engine/backend.h"

namespace engine {

// No window and no sound: each frame advances a virtual clock by a fixed step.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double step = 1.0 / 60.0) : step_(step) {}
    const char* name() const override { return "headless"; }
    bool PollEvents(Input&) override { return true; }
    double NextDelta() override { return step_; }
    void Render(Engine&) override { ++rendered_; }
    // Unpaced, frames run as fast as they can (tests, bots, benchmarks); paced, each frame
    // lasts its step in real time too, so a headless server does not burn a core.
    void WaitForNextFrame(int) override;
    void SetPaced(bool paced) { paced_ = paced; }
    AudioDevice& audio() override { return audio_; }

    double step() const { return step_; }
    void SetStep(double s) { step_ = s; }
    long long rendered() const { return rendered_; }

private:
    double step_;
    long long rendered_ = 0;
    bool paced_ = false;
    std::chrono::steady_clock::time_point next_{};
    NullAudioDevice audio_;
};

} // namespace engine
