#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "monkey/action.h"

namespace monkey {

// What a game starts from besides its actions: the game's seed, the clock's step (1 / steps
// per second), and the device SDK's channel and advert answer.
struct GameSetup {
    std::uint64_t seed = 1;
    int stepsPerSecond = 60;
    std::string channel = "desktop";
    std::string ads = "success";

    double step() const { return 1.0 / stepsPerSecond; }
    bool operator==(const GameSetup&) const = default;
};

// A game written down so that it plays again the same: the setup on the first line that is
// not a comment ("game seed=7 step=1/64 channel=desktop ads=success"), then one action a line.
// Lines starting with '#' and blank lines are comments.
struct Replay {
    GameSetup setup;
    std::vector<Action> actions;
};

std::string SetupLine(const GameSetup& setup);
std::string FormatReplay(const Replay& replay, const std::vector<std::string>& comments = {});
std::optional<Replay> ParseReplay(const std::string& text, std::string* error = nullptr);

std::optional<Replay> ReadReplay(const std::filesystem::path& file, std::string* error = nullptr);
bool WriteReplay(const std::filesystem::path& file, const Replay& replay,
                 const std::vector<std::string>& comments, std::string* error = nullptr);

} // namespace monkey
