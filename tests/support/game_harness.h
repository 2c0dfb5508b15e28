#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game_session.h"
#include "support/temp_dir.h"

namespace testing_support {

// Runs the loading scene until the main scene has replaced it, at the end of a frame, so that
// the next frame starts the scene root; false if it never comes.
bool RunLoadingScene(GameSession& session);

// Boots the real game headless in a fresh temporary data folder, through the loading scene
// into the main scene. Steps of 1/64 s add up exactly, so a test can count frames to the second.
class GameHarness {
public:
    struct Options {
        std::uint64_t seed = 1;
        double step = 1.0 / 64.0;
        bool devKeys = false;
        // The tests read the texts the game shipped with unless they ask for another language.
        engine::Language language = engine::Language::Chinese;
        // Frames run once the main scene is in: 1 starts its scene root, 0 leaves it unstarted.
        int boots = 1;
        // Off, the game stays in the loading scene, and `boots` frames run from its start.
        bool loadMainScene = true;
        // The desktop device SDK as the shipped game has it (adverts, toasts, the exit dialog),
        // its libraries taken from beside the game's resources; `channel` and `adsMode` as the
        // flags of the same names.
        bool deviceSdk = false;
        std::optional<std::string> channel = std::nullopt;
        std::optional<std::string> adsMode = std::nullopt;
        // Called at every launch: before the game opens the data folder, and once its session
        // is made, before its first frame (a recorder puts its tap on there).
        std::function<void(const std::filesystem::path& dataDir)> beforeLaunch = nullptr;
        std::function<void(GameSession& session)> onLaunch = nullptr;
    };
    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();

    GameSession& session() { return *session_; }
    GameSession* operator->() { return session_.get(); }
    const std::filesystem::path& dataDir() const { return data_.path(); }
    // Ends this run and starts another over the same data folder, as a second launch.
    void Relaunch();
    // Runs the rest of the loading scene, then `frames` frames in the main scene.
    void EnterMainScene(int frames = 1);

    bool LogHas(const std::string& text) const;

private:
    void Boot();
    Options options_;
    TempDir data_;
    std::unique_ptr<GameSession> session_;
};

} // namespace testing_support
