#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "monkey/action.h"
#include "monkey/invariants.h"
#include "monkey/launch_tape.h"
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
    // `breakAtFrame` (from 0) breaks a rule on purpose at that frame, for the monkey's own
    // tests; `tape` writes each launch down as the game records its runs.
    explicit GameRun(const GameSetup& setup, long long breakAtFrame = -1, bool tape = false);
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
    // Once a rule is broken: the last launch, up to the frame that broke it, as a recording
    // the game replays to the same state (this ends the game); what was done, for the output.
    std::string WriteRecording(const std::filesystem::path& file);

private:
    bool Frames(long long n);
    bool Press(glm::vec2 at);
    bool Keystroke(const std::string& key);
    bool Relaunch();

    GameSetup setup_;
    long long breakAtFrame_;
    // Made before the harness, whose launches they hear.
    bool tape_;
    std::vector<std::pair<std::string, std::string>> saves_; // of the launch about to start
    std::unique_ptr<LaunchTape> launch_;                     // the current launch's
    std::unique_ptr<testing_support::GameHarness> harness_;
    Invariants rules_;
    std::optional<Violation> violation_;
    long long framesBefore_ = 0; // of the launches that ended
};

} // namespace monkey
