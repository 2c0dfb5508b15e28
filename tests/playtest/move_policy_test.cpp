// The bot's choice of tap, rule by rule: each case is a bar and a few free items where the
// rules before it tie and the rule under test picks one of two moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "playtest/move_policy.h"

namespace {

using move_policy::Candidate;

struct PolicyCase {
    const char* rule;
    std::vector<std::pair<int, int>> bar; // kind, how many of it the bar holds
    std::vector<Candidate> free;          // kind, layer, place in the heap
    int picked;                           // the place in the heap of the item to take
    bool completes = false;
};

move_policy::KindCounts Bar(const PolicyCase& c) {
    move_policy::KindCounts bar{};
    for (const auto& [kind, n] : c.bar)
        bar[static_cast<std::size_t>(kind)] = n;
    return bar;
}

// `n` free items of `kind` on `layer`, from heap place `first` on.
std::vector<Candidate> Many(int kind, int layer, int first, int n) {
    std::vector<Candidate> items;
    for (int i = 0; i < n; ++i)
        items.push_back({kind, layer, first + i});
    return items;
}

std::vector<Candidate> Join(std::vector<Candidate> a, const std::vector<Candidate>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<PolicyCase>& Cases() {
    static const std::vector<PolicyCase> cases = {
        {"two of its kind in the bar: the item that completes the triple, over more free of another kind",
         {{0, 2}, {1, 1}},
         Join({{0, 0, 9}}, Many(1, 3, 0, 4)),
         9,
         true},
        {"one of its kind in the bar: over a kind the bar lacks that the free items complete themselves",
         {{0, 1}},
         Join({{0, 0, 7}}, Many(1, 2, 0, 3)),
         7},
        {"the bar first, however many free items another kind has",
         {{0, 1}},
         Join({{0, 0, 80}}, Many(1, 2, 0, 60)),
         80},
        {"the bar holds as many of both: a kind the free items complete over one they do not",
         {{0, 1}, {1, 1}},
         Join(Many(0, 0, 5, 2), {{1, 2, 0}}),
         5},
        {"none in the bar: a kind the free items complete over a higher, earlier pair",
         {},
         Join(Many(0, 0, 4, 3), Many(1, 1, 0, 2)),
         4},
        {"neither completes: the kind with more free items over a higher, earlier one",
         {},
         Join(Many(0, 0, 2, 2), {{1, 2, 0}}),
         2},
        {"as many free of either kind: the higher item over an earlier one", {}, {{0, 0, 0}, {1, 1, 1}}, 1},
        {"all else equal: the first in heap order, whatever order the items come in",
         {},
         {{0, 1, 5}, {1, 1, 2}, {2, 1, 8}},
         2},
        {"all else equal, in the bar too: the first in heap order",
         {{0, 1}, {1, 1}},
         {{1, 0, 6}, {0, 0, 3}},
         3},
    };
    return cases;
}

} // namespace

TEST(MovePolicy, EachRulePicksOneOfTwoMovesTheRulesBeforeItTie) {
    for (const PolicyCase& c : Cases()) {
        // The candidates may come in any order: as listed, reversed and rotated.
        std::vector<std::vector<Candidate>> orders = {c.free, {c.free.rbegin(), c.free.rend()}};
        std::vector<Candidate> rotated = c.free;
        std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
        orders.push_back(rotated);
        for (const std::vector<Candidate>& free : orders) {
            const move_policy::KindCounts bar = Bar(c);
            const move_policy::Choice choice = move_policy::Choose(bar, free);
            ASSERT_GE(choice.index, 0) << c.rule;
            EXPECT_EQ(free[static_cast<std::size_t>(choice.index)].order, c.picked) << c.rule;
            EXPECT_EQ(choice.completes, c.completes) << c.rule;
            const std::vector<int> ranked = move_policy::Rank(bar, free);
            ASSERT_EQ(ranked.size(), free.size()) << c.rule;
            EXPECT_EQ(ranked.front(), choice.index) << c.rule << ": the ranking's first is the choice";
        }
    }
}

TEST(MovePolicy, TheRankingOrdersByTheSameRules) {
    // Two of kind 0 in the bar; kind 1 completes on its own; kinds 2 and 3 have two free each,
    // kind 3's higher up.
    move_policy::KindCounts bar{};
    bar[0] = 2;
    const std::vector<Candidate> free = {{3, 4, 0}, {2, 0, 1}, {1, 0, 2}, {2, 1, 3},
                                         {1, 0, 4}, {0, 0, 5}, {1, 2, 6}, {3, 4, 7}};
    std::vector<int> places;
    for (int i : move_policy::Rank(bar, free))
        places.push_back(free[static_cast<std::size_t>(i)].order);
    // Kind 0 from the bar; kind 1, the higher first, then by place; then the rest by height
    // and place, kind 3's before kind 2's.
    EXPECT_EQ(places, (std::vector<int>{5, 6, 2, 4, 0, 7, 3, 1}));
}

TEST(MovePolicy, NothingFreeIsNoChoice) {
    const move_policy::KindCounts bar{};
    EXPECT_EQ(move_policy::Choose(bar, {}).index, -1);
    EXPECT_TRUE(move_policy::Rank(bar, {}).empty());
}
