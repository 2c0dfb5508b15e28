#pragma once

#include <filesystem>
#include <memory>
#include <sys/types.h>

#include "monkey/play.h"

namespace monkey {

// A game played in a child process of its own, so that a crash or a sanitizer's report is an
// outcome like a broken rule: the child writes each step to a file as it goes, and what it
// printed to another, both in a scratch folder that also holds the game's data folders.
class IsolatedGame {
public:
    // Starts the child; it is killed when one action takes more than `timeoutSeconds` of real
    // time (a game caught in a loop).
    IsolatedGame(const GameSetup& setup, const Plan& plan, unsigned timeoutSeconds);
    ~IsolatedGame();
    IsolatedGame(const IsolatedGame&) = delete;
    IsolatedGame& operator=(const IsolatedGame&) = delete;

    pid_t pid() const { return pid_; }
    // What it came to, once waitpid has answered `status` for it.
    Outcome Finish(int status);

private:
    std::filesystem::path scratch_;
    pid_t pid_ = -1;
};

// Starts a game in a child and waits for it.
Outcome PlayIsolated(const GameSetup& setup, const Plan& plan, unsigned timeoutSeconds);

} // namespace monkey
