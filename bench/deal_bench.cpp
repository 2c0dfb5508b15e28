// Dealing a heap's kinds: each item draws a position in the pool of kinds left, which is then
// erased from a list or taken from the Fenwick pool. Compare the rows of the same size.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/random.h"
#include "puzzle/kind_pool.h"

namespace {

std::vector<BoxType> Pool(std::size_t n) {
    std::vector<BoxType> pool(n);
    for (std::size_t i = 0; i < n; ++i)
        pool[i] = static_cast<BoxType>(i / 3 % 30);
    return pool;
}

void BM_DealByErasing(benchmark::State& state) {
    const std::vector<BoxType> kinds = Pool(static_cast<std::size_t>(state.range(0)));
    engine::Random random;
    random.Seed(1);
    for (auto _ : state) {
        std::vector<BoxType> pool = kinds;
        int sum = 0;
        while (!pool.empty()) {
            const int j = random.Range(0, static_cast<int>(pool.size()));
            sum += static_cast<int>(pool[static_cast<std::size_t>(j)]);
            pool.erase(pool.begin() + j);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_DealFromKindPool(benchmark::State& state) {
    const std::vector<BoxType> kinds = Pool(static_cast<std::size_t>(state.range(0)));
    engine::Random random;
    random.Seed(1);
    for (auto _ : state) {
        KindPool pool(kinds);
        int sum = 0;
        while (!pool.empty())
            sum += static_cast<int>(
                pool.Take(static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())))));
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_DealByErasing)->Unit(benchmark::kMicrosecond)->Arg(249)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_DealFromKindPool)->Unit(benchmark::kMicrosecond)->Arg(249)->Arg(1000)->Arg(10000)->Arg(100000);
