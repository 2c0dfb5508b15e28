// The analyser's work per deal on one core: level 1 dealt from a seed, the bot without and with
// skills, and the search with the default budget. A batch of deals per iteration, because a
// few deals run the search to its budget and weigh most; the rate is deals per second.
#include <benchmark/benchmark.h>

#include "app/analyze.h"
#include "app/options.h"

namespace {

void BM_AnalyzeLevelOneDeals(benchmark::State& state) {
    AnalyzeOptions o;
    o.level = 1;
    o.assetDir = BENCH_ASSETS;
    std::string error;
    const std::optional<HeapSource> source = LoadHeapSource(o, error);
    if (!source) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto deals = static_cast<std::uint64_t>(state.range(0));
    std::uint64_t winnable = 0;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < deals; ++i) {
            const DealResult d = AnalyzeDeal(*source, DealSeed(1, i), kDefaultSolverBudget);
            winnable += d.solved.verdict == solver::Verdict::Winnable;
        }
    }
    benchmark::DoNotOptimize(winnable);
    state.counters["deals/s"] =
        benchmark::Counter(static_cast<double>(deals * state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_AnalyzeLevelOneDeals)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
