#pragma once

#include <memory>
#include <string>

#include "app/game_session.h"
#include "support/temp_dir.h"

namespace testing_support {

// Boots the real main scene headless in a fresh temporary data folder. Steps of 1/64 s add up
// exactly, so a test can count frames to the second.
class GameHarness {
public:
    struct Options {
        std::uint64_t seed = 1;
        double step = 1.0 / 64.0;
        bool devKeys = false;
        int boots = 1; // frames run after loading, so the scene root has started
    };
    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();

    GameSession& session() { return *session_; }
    GameSession* operator->() { return session_.get(); }
    const std::filesystem::path& dataDir() const { return data_.path(); }
    // Ends this run and starts another over the same data folder, as a second launch.
    void Relaunch();

    bool LogHas(const std::string& text) const;

private:
    void Boot();
    Options options_;
    TempDir data_;
    std::unique_ptr<GameSession> session_;
};

} // namespace testing_support
