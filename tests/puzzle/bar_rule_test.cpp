// The bar's rule on plain kinds against the slot bar on screen: one script through both.
#include <gtest/gtest.h>

#include "puzzle/bar_rule.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "support/game_harness.h"
#include "support/slot_bar_root.h"

namespace {

constexpr BoxType A1 = BoxType::A1, B1 = BoxType::B1, C1 = BoxType::C1, D1 = BoxType::D1, E1 = BoxType::E1,
                  F1 = BoxType::F1, A2 = BoxType::A2, B2 = BoxType::B2;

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
