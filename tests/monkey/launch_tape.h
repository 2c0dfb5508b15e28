#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/recording_file.h"
#include "engine/frame_tap.h"
#include "monkey/replay_file.h"

class GameSession;

namespace monkey {

// One launch of a game written down as the game records its runs, so that `tripleheap
// --replay` plays it: the setup and saved files it started from, then every frame's step and
// queued input as the engine hands them over.
class LaunchTape : public engine::FrameTap {
public:
    // Put on `session` before its first frame; `saves` read from the data folder before the
    // game opened it.
    LaunchTape(const GameSetup& setup, std::vector<std::pair<std::string, std::string>> saves,
               GameSession& session);
    void BeforeFrame(double& delta, std::vector<engine::InputEvent>& queued, engine::Screen& screen) override;

    // Something done to this launch that is not queued input: its recording would replay
    // another game, so none is written. The first reason is kept.
    void CannotHold(const std::string& why);
    const std::string& cannotHold() const { return cannotHold_; }

    // Ends the game as a replay ends it (shut down, saved) and writes the recording, its end
    // line the state's digest; what was done, for the monkey's output.
    std::string Finish(GameSession& session, const std::filesystem::path& file);

private:
    RecordingWriter writer_;
    std::pair<int, int> screen_;
    std::string cannotHold_;
};

} // namespace monkey
