// The ends of a level: the win and fail handlers.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "support/game_harness.h"
#include "ui/panel_fail.h"
#include "ui/panel_fail2.h"
#include "ui/panel_win.h"
#include "ui/ui_manager.h"

using testing_support::GameHarness;

// Both tests put the game in the Runtime state, call an end handler directly and step frames of
// 1/64 s. The handler stops the game at once while its panel opens later, so the panel is looked
// for in the frame before it is due and again in the due frame.
TEST(LevelEnd, WinStopsShowsTheEffectAndOpensTheWinPanelThreeSecondsLater) {
    GameHarness game;
    MainManager& mm = MainManager::Instance();
    mm.SetState(GameState::Runtime);
    mm.WinHandle();
    EXPECT_EQ(mm.State(), GameState::Stop);
    engine::SceneObject* group = mm.Com->m_tranEffectGroup->gameObject();
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->name(), "Win");
    game->Step(191);
    EXPECT_EQ(UIManager::Instance().GetPanel<PanelWin>(), nullptr);
    // Frame 192 is 3 times 64.
    game->Step(1); // 3 s
    EXPECT_NE(UIManager::Instance().GetPanel<PanelWin>(), nullptr);
    game->Step(1);
    EXPECT_EQ(group->childCount(), 0); // the effect lives 3 s
}

TEST(LevelEnd, FailOpensTheFailPanelForTheRescueStateOneSecondLater) {
    struct Case {
        int userTips4;
        bool second;
    };
    // 0 leads to PanelFail, 1 and -3 to PanelFail2, so a negative value counts like a positive
    // one.
    for (Case c : {Case{0, false}, Case{1, true}, Case{-3, true}}) {
        // A new game for each case, so no panel of the previous case can be found.
        GameHarness game;
        engine::settings().SetInt("UserTips4", c.userTips4);
        MainManager& mm = MainManager::Instance();
        mm.SetState(GameState::Runtime);
        mm.FailHandle();
        EXPECT_EQ(mm.State(), GameState::Stop);
        game->Step(63);
        EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail>(), nullptr);
        EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail2>(), nullptr);
        game->Step(1);
        // Together with the next line this demands exactly one of the two panels.
        EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail>() != nullptr, !c.second) << c.userTips4;
        EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail2>() != nullptr, c.second) << c.userTips4;
    }
}
