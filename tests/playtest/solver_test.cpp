// The exhaustive search on tiny heaps made by hand.
#include <gtest/gtest.h>

#include "playtest/level_model.h"
#include "playtest/solver.h"

namespace {

// A single column: each item covers the one below, so the order of taps is forced. Kinds
// from the top down.
std::vector<heap_rule::DealtItem> Tower(const std::vector<int>& topDown) {
    std::vector<heap_rule::DealtItem> heap;
    const int n = static_cast<int>(topDown.size());
    for (int i = 0; i < n; ++i)
        heap.push_back({static_cast<BoxType>(topDown[static_cast<std::size_t>(i)]), 0.0f, 0.0f, n - 1 - i});
    return heap;
}

// Items side by side, all free.
std::vector<heap_rule::DealtItem> Row(const std::vector<int>& kinds) {
    std::vector<heap_rule::DealtItem> heap;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        heap.push_back({static_cast<BoxType>(kinds[i]), 2.0f * static_cast<float>(i), 0.0f, 0});
    return heap;
}

struct SolverCase {
    const char* name;
    std::vector<heap_rule::DealtItem> heap;
    std::uint64_t budget;
    solver::Verdict verdict;
};

class Solver : public ::testing::TestWithParam<SolverCase> {};

TEST_P(Solver, Answers) {
    const SolverCase& c = GetParam();
    LevelModel level(c.heap);
    const solver::Result r = solver::Solve(level, c.budget);
    EXPECT_EQ(solver::VerdictName(r.verdict), std::string(solver::VerdictName(c.verdict)));
    EXPECT_LE(r.nodes, c.budget);
    // The search takes every tap back.
    EXPECT_EQ(level.left(), c.heap.size());
    EXPECT_EQ(level.bar(), bar_rule::Empty());
    EXPECT_EQ(level.free().size(), LevelModel(c.heap).free().size());
    // A win comes with its taps, which win a fresh heap when played in order.
    if (r.verdict != solver::Verdict::Winnable) {
        EXPECT_TRUE(r.moves.empty());
        return;
    }
    LevelModel replay(c.heap);
    for (int item : r.moves)
        ASSERT_TRUE(replay.Tap(item)) << "item " << item;
    EXPECT_TRUE(replay.won());
    EXPECT_EQ(r.moves.size(), c.heap.size());
}

INSTANTIATE_TEST_SUITE_P(
    Heaps, Solver,
    ::testing::Values(
        SolverCase{"TowerOfTriples", Tower({0, 0, 0, 1, 1, 1}), 1000, solver::Verdict::Winnable},
        // Seven kinds come off the top before any can pair up.
        SolverCase{"TowerOfSevenKinds",
                   Tower({0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6}), 1000,
                   solver::Verdict::NotWinnable},
        SolverCase{"RowOfFreeTriples", Row({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6}),
                   100000, solver::Verdict::Winnable},
        SolverCase{"BudgetRunsOut", Tower({0, 0, 0, 1, 1, 1}), 2, solver::Verdict::Unknown}),
    [](const ::testing::TestParamInfo<SolverCase>& info) { return std::string(info.param.name); });

TEST(LevelModelSkills, FindTakesTheHighestOfTheKindCoveredOrNot) {
    // A1 on top, then B1, A1, A1 below: take A1, then B1; find brings the two A1 from under.
    LevelModel level(Tower({0, 1, 0, 0}));
    ASSERT_TRUE(level.Tap(level.free().front()));
    ASSERT_TRUE(level.Tap(level.free().front()));
    EXPECT_EQ(level.Find(), 0) << "the latest landed kind still in the bar is B1, and none is left";
    LevelModel again(Tower({0, 1, 0, 0, 1, 1}));
    ASSERT_TRUE(again.Tap(again.free().front())); // A1
    EXPECT_EQ(again.Find(), 2);
    EXPECT_EQ(again.bar(), bar_rule::Empty()) << "the triple broke";
    EXPECT_EQ(again.left(), 3u);
}

} // namespace
