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

// At the default step of 1/64 s, frame counts stand for exact times: 191 frames are 2.984 s, so
// the panel must still be absent, and frame 192 completes 3 s. Checking both sides of the delay
// catches a panel that comes early as well as one that comes late.
TEST(LevelEnd, WinStopsShowsTheEffectAndOpensTheWinPanelThreeSecondsLater) {
    GameHarness game;
    MainManager& mm = MainManager::Instance();
    mm.EnterGame(); // what a level's end delays belongs to that level
    mm.WinHandle();
    EXPECT_EQ(mm.State(), GameState::Stop);
    engine::SceneObject* group = mm.Com->m_tranEffectGroup->gameObject();
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->name(), "Win");
    game->Step(191);
    EXPECT_EQ(UIManager::Instance().GetPanel<PanelWin>(), nullptr);
    game->Step(1); // 3 s
    EXPECT_NE(UIManager::Instance().GetPanel<PanelWin>(), nullptr);
    // One more frame gives the effect's removal time to show in the child count; the test does not
    // say whether the effect is already gone in the frame that opens the panel.
    game->Step(1);
    EXPECT_EQ(group->childCount(), 0); // the effect lives 3 s
}

TEST(LevelEnd, FailOpensTheFailPanelForTheRescueStateOneSecondLater) {
    struct Case {
        int userTips4;
        bool second;
    };
    // A fresh harness for each case keeps the stored mark of one from reaching the next. The value
    // -3 shows that any nonzero mark, not just 1, picks PanelFail2.
    for (Case c : {Case{0, false}, Case{1, true}, Case{-3, true}}) {
        GameHarness game;
        MainManager& mm = MainManager::Instance();
        mm.EnterGame(); // level 0 clears the revive mark, so it is set after
        engine::settings().SetInt("UserTips4", c.userTips4);
        mm.FailHandle();
        EXPECT_EQ(mm.State(), GameState::Stop);
        game->Step(63);
        EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail>(), nullptr);
        EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail2>(), nullptr);
        game->Step(1);
        EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail>() != nullptr, !c.second) << c.userTips4;
        EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail2>() != nullptr, c.second) << c.userTips4;
    }
}

TEST(LevelEnd, ALevelLeftBeforeItsResultPanelOpensNone) {
    struct Case {
        const char* name;
        void (MainManager::*end)();
    };
    for (Case c : {Case{"win", &MainManager::WinHandle}, Case{"fail", &MainManager::FailHandle}}) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        MainManager& mm = MainManager::Instance();
        mm.EnterGame();
        (mm.*c.end)();
        game->Step(10);
        mm.ExitGame();
        // Four seconds outlast both delays, 3 s after a win and 1 s after a fail, so a panel still
        // pending from the left level would have opened by now.
        game->Seconds(4.0);
        UIManager& ui = UIManager::Instance();
        EXPECT_EQ(ui.GetPanel<PanelWin>(), nullptr);
        EXPECT_EQ(ui.GetPanel<PanelFail>(), nullptr);
        EXPECT_EQ(ui.GetPanel<PanelFail2>(), nullptr);
    }
}
