#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monkey/action.h"
#include "monkey/replay_file.h"
#include "monkey/violation.h"

namespace monkey {

// What to play: these actions in order, then this many chosen at random.
struct Plan {
    std::vector<Action> actions;
    int randomActions = 0;
    // For the monkey's own tests: a rule broken on purpose at this frame (from 0), -1 none.
    long long breakAtFrame = -1;
    // Where a failing game's last launch is written as the game records its runs, if anywhere.
    std::filesystem::path recording = {};
};

// What a game came to.
struct Outcome {
    std::optional<Violation> violation; // a broken rule, a crash ("crash: ..."), a timeout
    std::vector<Action> actions;        // as carried out, the one that broke a rule last
    std::vector<long long> costs;       // the frames each of them ran (a relaunch: its boot)
    long long frames = 0;
    std::vector<std::string> log; // the game's last log lines when a rule broke
    std::string output;           // for a crash, what the process printed (a sanitizer's report)
    std::string reached;          // how deep it got: "level=1 panels=PanelHall,PanelMain,..."
    std::string recording;        // what became of Plan::recording
};

// Hears each step of a game as it goes: 'A' an action about to be carried out, 'P' the frames
// played after it, 'V' a broken rule ("rule\tdetail"), 'L' a line of the game's log, 'D' at the
// end how deep the game got, 'R' what became of its recording.
using Record = std::function<void(char tag, const std::string& text)>;

// Puts an outcome together from a game's record as it comes.
class OutcomeBuilder {
public:
    void Add(char tag, const std::string& text);
    Outcome& outcome() { return out_; }

private:
    Outcome out_;
    long long last_ = 0; // frames at the last 'P'
};

// Plays one game in this process.
void Play(const GameSetup& setup, const Plan& plan, const Record& record);

// The same, collected into an outcome (a crash ends this process).
Outcome PlayHere(const GameSetup& setup, const Plan& plan);

} // namespace monkey
