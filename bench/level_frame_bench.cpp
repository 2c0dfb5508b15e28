// One headless frame of level 1 in play: the bot taps an item as soon as the last one has
// landed, so most measured frames have an item in flight. The bot's looks are not timed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/game_state_report.h"
#include "engine/calendar.h"
#include "engine/engine.h"
#include "puzzle/level_keys.h"
#include "shell/main_manager.h"

namespace {

const std::string kNormal = "Main/Canvas/Normal/";
const std::string kStart = kNormal + "PanelHall/panel/Start";

std::filesystem::path FreshFolder() {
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

void BM_LevelOneFrame(benchmark::State& state) {
    LevelOnePlayer player;
    // A level's worth of play first, so that what a level loads on first use is loaded.
    for (int i = 0; i < 6000; ++i) {
        player.Act();
        player.session().Step(1);
    }
    long long frames = 0, flying = 0;
    const long long levelsBefore = player.levels();
    for (auto _ : state) {
        // A fresh game makes a fresh manager, so it is asked for each frame.
        if (MainManager::Instance().BoxFaying == 0) {
            state.PauseTiming();
            player.Act();
            state.ResumeTiming();
        }
        flying += MainManager::Instance().BoxFaying > 0;
        player.session().Step(1);
        ++frames;
    }
    state.counters["levels"] = static_cast<double>(player.levels() - levelsBefore);
    state.counters["flying"] = static_cast<double>(flying) / static_cast<double>(std::max(frames, 1LL));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_LevelOneFrame)->Iterations(20000);
