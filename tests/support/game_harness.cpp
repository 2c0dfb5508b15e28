/*
 * Launches a game session over a temporary data folder and steps it by hand, either into the main
 * scene or for some frames of the loading scene. Each launch first clears the shared log, then
 * fills the session's settings, runs the hook before launch, makes the session and runs the second
 * hook before any frame. The log therefore covers the current launch only.
 */
#include "support/game_harness.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "sdk/native_library.h"
#include "shell/game_loder.h"

namespace testing_support {

bool RunLoadingScene(GameSession& session) {
    engine::Engine& e = session.engine();
    // The limit is 30 s of game time, which is 1920 frames at 1/64 s. A quit request ends the wait
    // earlier and gives false.
    const auto limit = static_cast<long long>(std::ceil(30.0 / session.backend().step()));
    for (long long i = 0; i < limit && e.sceneName() != GameLoder::kMainScene && !e.quitRequested(); ++i)
        session.Step(1);
    return e.sceneName() == GameLoder::kMainScene;
}

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) : options_(options) {
    Boot();
}

GameHarness::~GameHarness() {
    session_.reset();
    if (options_.deviceSdk) NativeLibrary::SetFolder({});
}

void GameHarness::Boot() {
    engine::log().Clear();
    SessionConfig c;
    c.dataDir = data_.path();
    c.assetDir = GAME_ASSETS;
    c.seed = options_.seed;
    c.step = options_.step;
    c.devKeys = options_.devKeys;
    c.language = options_.language;
    if (options_.deviceSdk) {
        // The SDK's libraries are built beside the game's resources.
        NativeLibrary::SetFolder(std::filesystem::path(GAME_ASSETS).parent_path());
        c.deviceSdk = true;
        c.channel = options_.channel;
        c.adsMode = options_.adsMode;
    }
    if (options_.beforeLaunch) options_.beforeLaunch(data_.path());
    session_ = std::make_unique<GameSession>(c);
    if (options_.onLaunch) options_.onLaunch(*session_);
    if (options_.loadMainScene)
        EnterMainScene(options_.boots);
    else
        session_->Step(options_.boots);
}

void GameHarness::EnterMainScene(int frames) {
    EXPECT_TRUE(RunLoadingScene(*session_)) << "the main scene did not come in";
    session_->Step(frames);
}

void GameHarness::Relaunch() {
    // The old session must end first: Boot would otherwise build the new one over the same data
    // folder while the old one still lived.
    session_.reset();
    Boot();
}

bool GameHarness::LogHas(const std::string& text) const {
    return engine::log().Contains(text);
}

} // namespace testing_support
