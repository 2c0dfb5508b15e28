#pragma once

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
    void WaitForNextFrame(int) override {}
    AudioDevice& audio() override { return audio_; }

    double step() const { return step_; }
    void SetStep(double s) { step_ = s; }
    long long rendered() const { return rendered_; }

private:
    double step_;
    long long rendered_ = 0;
    NullAudioDevice audio_;
};

} // namespace engine
