// The bar's rule on plain kinds against the slot bar on screen: one script through both.
#include <gtest/gtest.h>

#include "puzzle/bar_rule.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "support/box_kinds.h"
#include "support/game_harness.h"
#include "support/slot_bar_root.h"

namespace {

using namespace box_kinds;

bar_rule::Slots Screen(const PanelBoxHandle& bar) {
    bar_rule::Slots s = bar_rule::Empty();
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = bar.m_listBox[i].type;
    return s;
}

// A step of the script: take items (their slots reserved at once), then land the oldest
// `land` of those in flight.
struct Step {
    std::vector<BoxType> take;
    int land;
};

} // namespace

TEST(BarRule, AgreesWithTheSlotBarOnScreen) {
    testing_support::GameHarness game;
    PanelBoxHandle bar;
    bar.Init(testing_support::MakeBarRoot()->transform());
    MainManager::Instance().SetState(GameState::Runtime);

    // Pairs and singles side by side, a triple landing one at a time, two in flight at once
    // (as a find brings them) and finally seven kinds: the level is lost, and the full bar
    // refuses one more.
    const std::vector<Step> script = {{{A1, B1, A1}, 3}, {{C1, B1}, 2}, {{B1}, 1},     {{A1}, 1},
                                      {{C1, C1}, 1},     {{}, 1},       {{D1, E1}, 2}, {{A2, A2, A2}, 3},
                                      {{F1, B2}, 2},     {{C1}, 1},     {{A1, B1}, 2}, {{D1}, 0}};
    bar_rule::Slots rule = bar_rule::Empty();
    std::vector<BoxData3DPtr> flying;
    std::vector<BoxType> flyingKinds;
    bool ruleLost = false;
    for (std::size_t n = 0; n < script.size(); ++n) {
        for (BoxType k : script[n].take) {
            auto item = std::make_shared<BoxData3D>();
            item->type = k;
            const auto slot = bar.Get3DPos(item);
            const int ruleSlot = bar_rule::Reserve(rule, k);
            ASSERT_EQ(slot ? slot->UIIndex : -1, ruleSlot) << "step " << n;
            EXPECT_EQ(ruleSlot < 0, n + 1 == script.size()) << "step " << n;
            if (!slot) continue;
            item->UIIndex = slot->UIIndex;
            flying.push_back(item);
            flyingKinds.push_back(k);
            EXPECT_EQ(Screen(bar), rule) << "step " << n;
        }
        for (int i = 0; i < script[n].land; ++i) {
            bar.AddBox(flying.front());
            ruleLost = bar_rule::Land(rule, flyingKinds.front()).Lost() || ruleLost;
            flying.erase(flying.begin());
            flyingKinds.erase(flyingKinds.begin());
            EXPECT_EQ(Screen(bar), rule) << "step " << n;
            EXPECT_EQ(MainManager::Instance().State() == GameState::Stop, ruleLost) << "step " << n;
        }
    }
    EXPECT_TRUE(ruleLost) << "the script ends with a full bar";
    EXPECT_EQ(bar_rule::Used(rule), bar_rule::kSlots);
    bar.RemoveAtAll();
}

TEST(BarRule, ClearListCompletesEveryRun) {
    const bar_rule::Slots bar = {A1, B1, B1, C1, BoxType::nont, BoxType::nont, BoxType::nont};
    const bar_rule::ClearList c = bar_rule::ClearListOf(bar);
    EXPECT_EQ(c.kinds, (std::vector<BoxType>{A1, A1, B1, C1, C1}));
    EXPECT_TRUE(bar_rule::ClearListOf(bar_rule::Empty()).emptyBar);
}

namespace {

constexpr BoxType N = BoxType::nont;

struct FindCase {
    const char* name;
    bar_rule::Slots bar;
    std::vector<BoxType> landed; // oldest first
    int latest;                  // what back and find act on, -1 for nothing
    int count;                   // what find asks of the heap for that kind
};

class BarFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(BarFind, ActsOnTheLatestLandedKindStillInTheBar) {
    const FindCase& c = GetParam();
    const int latest = bar_rule::LatestInBar(c.bar, c.landed);
    EXPECT_EQ(latest, c.latest);
    if (latest < 0) return;
    EXPECT_EQ(bar_rule::FindCount(c.bar, c.landed[static_cast<std::size_t>(latest)]), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, BarFind,
    ::testing::Values(
        FindCase{"Single", {A1, N, N, N, N, N, N}, {A1}, 0, 2},
        FindCase{"Pair", {A1, A1, B1, N, N, N, N}, {A1, B1, A1}, 2, 1},
        // C1's triple broke, so B1 is the latest kind left.
        FindCase{"BrokenTripleIsPassedOver", {A1, B1, N, N, N, N, N}, {A1, B1, C1, C1, C1}, 1, 2},
        // A triple on its way out is no longer its kind.
        FindCase{"WaitingTripleIsPassedOver", {B1, wA, wA, wA, N, N, N}, {B1, A1, A1, A1}, 0, 2},
        FindCase{"NothingLanded", {A1, N, N, N, N, N, N}, {}, -1, 0},
        FindCase{"EmptyBar", bar_rule::Empty(), {A1, A1, A1}, -1, 0}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST(BarRule, FindAsksOnlyForWhatATripleLacks) {
    const bar_rule::Slots bar = {A1, A1, B1, C1, C1, C1, N};
    EXPECT_EQ(bar_rule::FindCount(bar, A1), 1);
    EXPECT_EQ(bar_rule::FindCount(bar, B1), 2);
    EXPECT_EQ(bar_rule::FindCount(bar, C1), 0) << "three already";
    EXPECT_EQ(bar_rule::FindCount(bar, D1), 0) << "none in the bar";
}

TEST(BarRule, LastOfIsTheRightmostSlotOfTheKind) {
    const bar_rule::Slots bar = {A1, A1, B1, N, N, N, N};
    EXPECT_EQ(bar_rule::LastOf(bar, A1), 1);
    EXPECT_EQ(bar_rule::LastOf(bar, B1), 2);
    EXPECT_EQ(bar_rule::LastOf(bar, C1), -1);
}

} // namespace
