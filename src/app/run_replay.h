#pragma once

#include <chrono>

#include "app/recording_file.h"
#include "engine/frame_tap.h"

// Gives each frame what the recording says it received, in place of the devices' input; the
// game quits after the last recorded frame. Paced, frames keep their recorded times.
class RunReplay : public engine::FrameTap {
public:
    RunReplay(Recording recording, bool paced);
    bool done() const { return at_ >= recording_.frames.size(); }
    void BeforeFrame(double& delta, std::vector<engine::InputEvent>& queued, engine::Screen& screen) override;
    void AfterFrame(engine::Engine& engine) override;

private:
    Recording recording_;
    bool paced_;
    std::size_t at_ = 0;
    long long repeated_ = 0; // of the frame at `at_`
    std::pair<int, int> screen_;
    double elapsed_ = 0.0;
    std::chrono::steady_clock::time_point start_{};
};
