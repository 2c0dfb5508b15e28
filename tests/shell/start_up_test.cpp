// Booting the main scene: first-run defaults, the order of the singletons, the one-second
// tick and the developer keys.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "shell/tools_manager.h"
#include "support/game_harness.h"
#include "ui/panel_load.h"
#include "ui/ui_manager.h"

using testing_support::GameHarness;

// Each test boots a game through the harness and checks what start-up leaves behind: stored
// settings, singletons, the loading panel, the one-second tick and the developer keys. Relaunch
// boots again on the settings already stored. The first-run defaults are written when the best
// level is missing or 0, so a stored best of 1 is what protects later changes.
TEST(StartUp, FreshInstallWritesTheFirstRunDefaultsOnce) {
    GameHarness game;
    const nlohmann::json expected = {{"CurLevel", 0},         {"MyBest", 1},       {"MyMoney", 0},
                                     {"MyParameter1", 0},     {"MyParameter2", 0}, {"BGSoundSwitch", "true"},
                                     {"FMouseSwitch", "true"}};
    // The whole set is compared, so an additional key would fail too. The two switches are stored
    // as the text "true", not as booleans.
    EXPECT_EQ(game->Prefs(), expected);
    ASSERT_TRUE(std::filesystem::exists(game.dataDir() / "settings.json")); // saved at the end of the frame

    engine::settings().SetInt("MyMoney", 5);
    engine::settings().SetString("FMouseSwitch", "false");
    game.Relaunch();
    // MyBest is 1 by now, so the relaunch leaves the changed values alone.
    EXPECT_EQ(game->Prefs()["MyMoney"], 5);
    EXPECT_EQ(game->Prefs()["FMouseSwitch"], "false");
}

TEST(StartUp, ABestOfZeroCountsAsAFirstRun) {
    GameHarness game;
    engine::settings().SetInt("MyBest", 0);
    engine::settings().SetInt("MyMoney", 9);
    game.Relaunch();
    EXPECT_EQ(game->Prefs()["MyBest"], 1);
    // The 9 is lost: a first run rewrites the other defaults as well, not just the best.
    EXPECT_EQ(game->Prefs()["MyMoney"], 0);
}

TEST(StartUp, BuildsTheSingletonsAndOpensTheLoadingPanel) {
    GameHarness game;
    MainManager& mm = MainManager::Instance();
    EXPECT_NE(mm.Com, nullptr);
    EXPECT_EQ(mm.State(), GameState::Stop);
    EXPECT_TRUE(mm.Mph && mm.CH && mm.BH);
    ToolsManager& tm = ToolsManager::Instance();
    EXPECT_TRUE(tm.DH && tm.AH && tm.EH && tm.CaH);
    EXPECT_EQ(engine::time().targetFrameRate, 60);
    // One one-shot source per AudioNumber, cloned under the scene root.
    EXPECT_EQ(static_cast<int>(mm.Com->m_listAudio.size()), mm.Com->AudioNumber);
    // The comparison above would also hold with no sources at all; this rules that out.
    EXPECT_GT(mm.Com->AudioNumber, 0);
    EXPECT_NE(UIManager::Instance().GetPanel<PanelLoad>(), nullptr);
    // The manager knowing the panel is not enough; its object must also hang under the Normal
    // layer of the canvas.
    EXPECT_NE(engine::world().Find("Main/Canvas/Normal/PanelLoad"), nullptr);
}

TEST(StartUp, FirstOneSecondTickComesOneSecondAfterStartUp) {
    // The scene root starts in the harness's last boot frame; at 1/64 s a frame, one second
    // later is 64 frames on.
    GameHarness game;
    int ticks = 0;
    MainManager::Instance().RegisterOneSecond([&] { ++ticks; });
    game->Step(63);
    EXPECT_EQ(ticks, 0);
    game->Step(1);
    EXPECT_EQ(ticks, 1);
    // Another 64 frames bring the second tick, so the interval repeats without a lost frame.
    game->Step(64);
    EXPECT_EQ(ticks, 2);
}

TEST(StartUp, DeveloperKeysActOnlyWhenAskedFor) {
    for (bool dev : {false, true}) {
        GameHarness game(GameHarness::Options{.devKeys = dev});
        // The default is 0, so only a level of 1 makes a reset by the keys visible.
        engine::settings().SetInt("CurLevel", 1);
        game->Key("Q", GameSession::Phase::Down);
        game->Key("W", GameSession::Phase::Down);
        game->Step(1);
        const nlohmann::json prefs = game->Prefs();
        if (dev) {
            EXPECT_EQ(prefs["CurLevel"], 0);
            EXPECT_EQ(prefs["MyMoney"], 10);
            EXPECT_EQ(prefs["MyParameter1"], 10);
            EXPECT_EQ(prefs["MyParameter2"], 10);
            EXPECT_EQ(prefs["ToDay"], 32);
        } else {
            EXPECT_EQ(prefs["CurLevel"], 1);
            EXPECT_EQ(prefs["MyMoney"], 0);
            // prefs is const, and operator[] on a const json must not be given a missing key,
            // hence contains.
            EXPECT_FALSE(prefs.contains("ToDay"));
        }
    }
}

TEST(StartUp, QActsOnThePressNotWhileHeld) {
    GameHarness game(GameHarness::Options{.devKeys = true});
    game->Key("Q", GameSession::Phase::Down);
    game->Step(1);
    // Set after the press has been handled. No release is sent, so a key that acted while held
    // would change the 3 during the next five frames.
    engine::settings().SetInt("MyMoney", 3);
    game->Step(5); // still held
    EXPECT_EQ(game->Prefs()["MyMoney"], 3);
}
