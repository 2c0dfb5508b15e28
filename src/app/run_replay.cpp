/*
 * Feeds recorded frames to the engine: BeforeFrame replaces the delta, input and screen size, and
 * AfterFrame quits once none are left.
 */
#include "app/run_replay.h"

#include <thread>

#include "engine/engine.h"

RunReplay::RunReplay(Recording recording, bool paced)
    : recording_(std::move(recording)), paced_(paced),
      screen_(recording_.header.screenWidth, recording_.header.screenHeight) {}

void RunReplay::BeforeFrame(double& delta, std::vector<engine::InputEvent>& queued, engine::Screen& screen) {
    queued.clear();
    if (done()) return;
    const RecordedFrame& f = recording_.frames[at_];
    delta = f.delta;
    queued = f.events;
    if (f.screen) screen_ = *f.screen;
    // A window sets its own size each frame; the game sees the recorded one.
    screen.width = screen_.first;
    screen.height = screen_.second;
    // A frame with repeat 3 serves three calls. The position moves before the frame runs, so
    // done() already holds in the last one's AfterFrame.
    if (++repeated_ >= f.repeat) {
        ++at_;
        repeated_ = 0;
    }
    if (!paced_) return;
    const auto now = std::chrono::steady_clock::now();
    if (start_.time_since_epoch().count() == 0) start_ = now;
    elapsed_ += delta;
    // Sleeping until a time counted from the start keeps one late frame from delaying all later
    // ones.
    std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(elapsed_)));
}

void RunReplay::AfterFrame(engine::Engine& engine) {
    if (done()) engine.Quit();
}
