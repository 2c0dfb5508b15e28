#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "monkey/action.h"
#include "monkey/invariants.h"
#include "monkey/replay_file.h"

class GameSession;
namespace testing_support {
class GameHarness;
}

namespace monkey {

// One game from a fresh data folder: booted through the harness, driven through the input the
// control protocol uses (pointer presses where the camera shows a thing, key presses, typed
// text), one frame at a time, with every rule checked after every frame.
class GameRun {
public:
    explicit GameRun(const GameSetup& setup);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Carries the action out; false once a rule is broken (violation() says which). An action
    // that finds nothing to act on (an item of no level, a path that is not there) does nothing.
    bool Do(const Action& a);
    const std::optional<Violation>& violation() const { return violation_; }
    // Frames played over every launch, the loading scenes included.
    long long frames() const;
    GameSession& session();
    const Invariants& rules() const { return rules_; }

private:
    bool Frames(long long n);
    bool Press(glm::vec2 at);
    bool Keystroke(const std::string& key);
    bool Relaunch();

    GameSetup setup_;
    std::unique_ptr<testing_support::GameHarness> harness_;
    Invariants rules_;
    std::optional<Violation> violation_;
    long long framesBefore_ = 0; // of the launches that ended
};

} // namespace monkey
