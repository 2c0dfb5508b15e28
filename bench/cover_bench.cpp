// One cover computation of a heap like the level maps (grids one unit apart, every other layer
// shifted half a unit, ten layers), by the pairwise walk and by the grid. Compare the rows of
// the same size: the ratio is what the grid saves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "puzzle/box_handle.h"
#include "puzzle/cover_rule.h"

namespace {

std::vector<CoverItem> MapLike(std::size_t n) {
    constexpr std::size_t kUsedLayers = 10;
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n) / kUsedLayers)));
    std::vector<CoverItem> items;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t layer = i % kUsedLayers;
        const std::size_t cell = i / kUsedLayers;
        const float shift = layer % 2 ? 0.5f : 0.0f;
        items.push_back({static_cast<float>(cell % side) + shift, static_cast<float>(cell / side) + shift,
                         static_cast<int>(layer), true});
    }
    return items;
}

template <CoverResult (*Walk)(std::span<const CoverItem>, int, float)>
void BM_Covers(benchmark::State& state) {
    const std::vector<CoverItem> items = MapLike(static_cast<std::size_t>(state.range(0)));
    std::size_t covers = 0;
    for (auto _ : state) {
        CoverResult r = Walk(items, BoxHandle::kLayers, BoxHandle::kCoverReach);
        covers = 0;
        for (const auto& c : r.cover)
            covers += c.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["covers"] = static_cast<double>(covers);
}

void BM_PlainCovers(benchmark::State& state) {
    BM_Covers<PlainCovers>(state);
}

void BM_IndexedCovers(benchmark::State& state) {
    BM_Covers<IndexedCovers>(state);
}

} // namespace

BENCHMARK(BM_PlainCovers)->Unit(benchmark::kMillisecond)->Arg(249)->Arg(1000)->Arg(10000);
// About 14 s a pass: once is enough.
BENCHMARK(BM_PlainCovers)->Unit(benchmark::kMillisecond)->Arg(100000)->Iterations(1);
BENCHMARK(BM_IndexedCovers)->Unit(benchmark::kMillisecond)->Arg(249)->Arg(1000)->Arg(10000)->Arg(100000);
