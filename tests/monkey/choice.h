#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "monkey/action.h"

class GameSession;

namespace monkey {

// Chooses at random among what a player can do at this moment, biased to get deep into a run
// within a few hundred actions: mostly an item nothing covers, of a kind the bar holds where
// there is one, and now and then anything else: any item (covered, flying, gone), an empty
// spot, a live button or text field, a key, typing, a new day, a relaunch. The waits between
// actions run from 0 to 240 frames, many of them short, so actions land inside the short
// spells the game runs on (the tap lock, a flight, the check after a landing, the delays
// before the result panels). Each game has a temper of its own, from calm (nearly every action
// a good tap, so a run gets to its last level) to wild.
class Chooser {
public:
    explicit Chooser(std::uint64_t seed);

    // The wait before the next action, from what the game shows now.
    Action Wait(GameSession& session);
    // The next action, from what the game shows now.
    Action Next(GameSession& session);

private:
    double Uniform();
    int Between(int lo, int hi); // lo to hi, both included
    std::string Text();

    std::mt19937_64 rng_;
    double calm_ = 0.0; // 0 wild to 1 calm
};

} // namespace monkey
