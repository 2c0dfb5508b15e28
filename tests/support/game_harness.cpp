#include "support/game_harness.h"

#include "engine/log.h"

namespace testing_support {

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) : options_(options) {
    Boot();
}

GameHarness::~GameHarness() {
    session_.reset();
}

void GameHarness::Boot() {
    engine::log().Clear();
    SessionConfig c;
    c.dataDir = data_.path();
    c.assetDir = GAME_ASSETS;
    c.seed = options_.seed;
    c.step = options_.step;
    c.devKeys = options_.devKeys;
    session_ = std::make_unique<GameSession>(c);
    session_->Step(options_.boots);
}

void GameHarness::Relaunch() {
    session_.reset();
    Boot();
}

bool GameHarness::LogHas(const std::string& text) const {
    return engine::log().Contains(text);
}

} // namespace testing_support
