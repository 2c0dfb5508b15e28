#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

class GameSession;

// AutoPlayer: a bot that plays the day's run as a player would. It looks only at what the
// screen shows (the items nothing covers, the bar, the open panels, which buttons can be
// pressed), and acts as a finger does: it taps items where the camera shows them and presses
// buttons, one action at a time, through the game's own input.
class AutoPlayer {
public:
    struct Options {
        // In the window: real time, with a pause between taps that a person can follow.
        bool paced = false;
        // Stop after this many frames (negative: no limit).
        long long frameLimit = -1;
        // Hears each look the bot takes at the game (the control protocol's state), for tools
        // and tests that follow a run.
        std::function<void(const nlohmann::json&)> onLook;
    };
    AutoPlayer(GameSession& session, std::ostream& out, Options options);

    // Plays from the loading screen to the hall after the run. 0: the run was finished (or
    // today's was already, and the start button waits for tomorrow); 1: the run was lost;
    // 2: the game quit, stalled or hit the frame limit first.
    int Run();
    // Run() a step at a time, for a loop that the platform drives (a browser's): Begin() once,
    // then Poll() takes one action (a few frames) and answers -1 while the run goes on, else
    // Run's status.
    void Begin();
    int Poll();

    struct Move {
        std::string path;       // "" when nothing is free
        bool completes = false; // makes a triple with what the bar holds
    };
    // The uncovered item a careful player takes in a look at the game (the state report).
    static Move BestMove(const nlohmann::json& s);

private:
    enum class Step { Going, Finished, Lost, Stopped };

    Step Act();
    Step PlayLevel(const nlohmann::json& s);
    bool UseSkill(const std::string& button, const std::string& popup);
    void Report(const std::string& result);
    void NoteProgress();

    bool Open(const std::string& panel) const;
    bool Active(const std::string& path) const;
    bool Pressable(const std::string& path) const;
    bool Click(const std::string& path);
    bool Tap(const std::string& path);
    void Wait(long long frames = 1);
    void Pace();

    GameSession& session_;
    std::ostream& out_;
    Options options_;
    nlohmann::json state_;
    // The level being played and what it took so far.
    int level_ = -1;
    int taps_ = 0;
    int skills_ = 0;
    int revives_ = 0;
    double levelStart_ = 0.0;
    bool reported_ = false;
    // A refill popup whose advert was asked for, and when.
    std::string waitingPopup_;
    double askedAt_ = 0.0;
    bool noAdverts_ = false; // an advert was asked for and never paid
    // Game time of the last look unlike any before it, and those looks (hashed).
    double lastProgress_ = 0.0;
    std::unordered_set<std::size_t> seen_;
    int seenLevel_ = -1;
    std::string lastAction_; // the last tap or click tried, for the stall's message
    std::chrono::steady_clock::time_point realStart_;
    long long frameStart_ = 0;
};
