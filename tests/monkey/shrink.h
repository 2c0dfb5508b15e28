#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "monkey/action.h"

namespace monkey {

// A list of actions as it was played: each action with the frames it ran.
struct Trace {
    std::vector<Action> actions;
    std::vector<long long> costs;
};

// Plays a list of actions; when the game fails the way it is looked for, the list as far as
// it was carried out (the failing action last), else nothing.
using Probe = std::function<std::optional<Trace>(const std::vector<Action>&)>;

struct ShrinkReport {
    int runs = 0;
    bool finished = true; // false when the deadline came first
};

// A short list that still fails, from a failing one: first chunks of actions are dropped, the
// chunks halving down to single actions (delta debugging), then each wait is cut to the
// shortest that still fails; round again until a round changes nothing or the deadline comes.
// A dropped chunk leaves a wait of the frames it ran, so what follows keeps its moment (much
// of this game runs on short delays); the waits are shortened afterwards.
std::vector<Action> Shrink(const Trace& failing, const Probe& probe,
                           std::chrono::steady_clock::time_point deadline, ShrinkReport* report = nullptr);

// Adjacent waits as one, no empty waits: the same game, written shorter.
std::vector<Action> MergeWaits(const std::vector<Action>& actions);

} // namespace monkey
