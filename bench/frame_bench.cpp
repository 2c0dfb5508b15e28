// One headless frame of the main scene, with the game manager's registries filled and a
// few hundred delayed calls pending. Compare the 0 and 300 rows: the ratio is what a
// pending call costs a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "app/game_session.h"
#include "engine/statics.h"
#include "shell/game_loder.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"

namespace {

struct Ticker {
    int n = 0;
    void Tick() { ++n; }
};

void BM_HeadlessFrame(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tripleheap-bench-XXXXXX").string();
    const std::filesystem::path data = ::mkdtemp(pattern.data());
    {
        SessionConfig c;
        c.dataDir = data;
        c.assetDir = BENCH_ASSETS;
        c.seed = 1;
        GameSession session(c);
        // The loading scene first: the frame measured is the main scene's.
        for (int i = 0; i < 3600 && session.engine().sceneName() != GameLoder::kMainScene; ++i)
            session.Step(1);
        session.Step(2);
        std::vector<Ticker> tickers(20);
        for (auto& t : tickers) {
            MainManager::Instance().RegisterUpdate(engine::Callback::Of<&Ticker::Tick>(&t));
            MainManager::Instance().RegisterOneSecond(engine::Callback::Of<&Ticker::Tick>(&t));
        }
        const auto pending = static_cast<int>(state.range(0));
        for (int i = 0; i < pending; ++i) {
            // Far enough out never to fire while measured, half of them in real time.
            if (i % 2)
                ToolsManager::Instance().DelayCall(1e9f, [] {});
            else
                ToolsManager::Instance().DelayCallUnScale(1e9f, [] {});
        }
        for (auto _ : state)
            session.Step(1);
        state.counters["pending"] = pending;
    }
    std::filesystem::remove_all(data);
}

} // namespace

BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(300);
BENCHMARK_MAIN();
