// The bot that plays level 1 over and over headless, shared by the frame benchmark and the soak.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/game_state_report.h"
#include "engine/calendar.h"
#include "engine/engine.h"
#include "puzzle/level_keys.h"
#include "shell/main_manager.h"

namespace bench {

inline const std::string kNormal = "Main/Canvas/Normal/";
inline const std::string kStart = kNormal + "PanelHall/panel/Start";

inline std::filesystem::path FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tripleheap-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A game whose bot plays level 1 over and over: after a loss it goes back to the hall and
// starts level 1 again in the same game, so what the level loads stays loaded; after a win
// (the day's run is over then) it starts a fresh game.
class LevelOnePlayer {
public:
    LevelOnePlayer() { Restart(); }
    ~LevelOnePlayer() {
        session_.reset();
        std::filesystem::remove_all(data_);
    }

    GameSession& session() { return *session_; }
    long long levels() const { return levels_; }

    // The bot's part of a frame: a tap once the last item has landed.
    void Act() {
        const MainManager& mm = MainManager::Instance();
        if (mm.BoxFaying != 0) return;
        if (mm.State() != GameState::Runtime) {
            Again();
            return;
        }
        const nlohmann::json s = GameStateReport(session_->engine());
        const AutoPlayer::Move m = AutoPlayer::BestMove(s);
        if (!m.path.empty() && s["tapLock"] == 0.0) session_->Tap(m.path);
    }

private:
    void Restart() {
        session_.reset();
        if (!data_.empty()) std::filesystem::remove_all(data_);
        data_ = FreshFolder();
        SessionConfig c;
        c.dataDir = data_;
        c.assetDir = BENCH_ASSETS;
        c.seed = 5;
        session_ = std::make_unique<GameSession>(c);
        ToLevelOne();
    }

    void Again() {
        engine::World& world = session_->engine().world();
        for (const char* back : {"PanelFail/btnBack2", "PanelFail2/btnBack2"})
            if (world.Find(kNormal + back)) session_->Click(kNormal + back);
        for (int i = 0; i < 300 && !world.Find(kStart); ++i)
            session_->Step(1);
        if (world.Find(kNormal + "PanelMain")) {
            Restart(); // won, or stuck: the day's run is over
            return;
        }
        ToLevelOne();
    }

    void ToLevelOne() {
        engine::World& world = session_->engine().world();
        for (int i = 0; i < 3600 && !world.Find(kStart); ++i)
            session_->Step(1);
        // The start button plays the level this key names, once today's run has begun.
        engine::Settings& settings = session_->engine().settings();
        const engine::LocalDate today = engine::Today();
        settings.SetInt(level_keys::kToDay, today.day);
        settings.SetInt(level_keys::kToDate, today.Packed());
        settings.SetInt(level_keys::kCurLevel, 1);
        session_->Click(kStart);
        session_->Step(60);
        ++levels_;
    }

    std::filesystem::path data_;
    std::unique_ptr<GameSession> session_;
    long long levels_ = 0;
};

} // namespace bench
