// One headless frame of level 1 in play: the bot taps an item as soon as the last one has
// landed, so most measured frames have an item in flight. The bot's looks are not timed.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "level_one_player.h"
#include "shell/main_manager.h"

namespace {

using bench::LevelOnePlayer;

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
