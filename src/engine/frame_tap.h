#pragma once

#include <vector>

#include "engine/input.h"
#include "engine/screen.h"

namespace engine {

class Engine;

// Sees what each frame receives before it runs: its step, the input queued for it and the
// screen's size. A recorder writes them down; a replay puts its own in their place.
class FrameTap {
public:
    virtual ~FrameTap() = default;
    virtual void BeforeFrame(double& delta, std::vector<InputEvent>& queued, Screen& screen) = 0;
    // After the frame's last step.
    virtual void AfterFrame(Engine&) {}
};

} // namespace engine
