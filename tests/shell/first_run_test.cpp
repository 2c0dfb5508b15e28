// First-run defaults, and a best value that a hand edit gave the wrong type.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/game_harness.h"
#include "support/wallet_files.h"
#include "wallet/data_manager.h"

using testing_support::GameHarness;

namespace {

std::filesystem::path SettingsFile(const GameHarness& game) {
    return game.dataDir() / "settings.json";
}

bool WarnedAbout(const std::string& text) {
    for (const auto& e : engine::log().Since(0))
        if (e.type == engine::LogType::Warning && e.text.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(FirstRun, AWrongTypedBestKeepsTheProgressAndTheFileAsItWas) {
    // A whole best is no first run either; every other type is reported and kept.
    const std::pair<const char*, bool> bests[] = {{"\"3\"", true}, {"2.5", true}, {"true", true},
                                                  {"null", true},  {"[1]", true}, {"3", false}};
    for (const auto& [best, reported] : bests) {
        GameHarness game;
        game->Step(1); // the first run's settings are on disk
        const std::string text =
            std::string("{\"BGSoundSwitch\": \"false\", \"CurLevel\": 1, \"MyBest\": ") + best +
            ", \"MyMoney\": 7, \"MyParameter1\": 2, \"MyParameter2\": 3, \"UserTips1\": 1}";
        ASSERT_TRUE(engine::WriteFileAtomic(SettingsFile(game), text));
        game.Relaunch();

        const nlohmann::json prefs = game->Prefs();
        EXPECT_EQ(prefs["CurLevel"], 1) << best;
        EXPECT_EQ(prefs["MyMoney"], 7) << best;
        EXPECT_EQ(prefs["MyParameter1"], 2) << best;
        EXPECT_EQ(prefs["MyParameter2"], 3) << best;
        EXPECT_EQ(prefs["BGSoundSwitch"], "false") << best;
        EXPECT_FALSE(prefs.contains("FMouseSwitch")) << best;
        EXPECT_EQ(DataManager::Instance().GetGold(), 7);

        const auto aside = wallet_files::Starting(game.dataDir(), "settings.json.broken-");
        EXPECT_EQ(WarnedAbout("\"MyBest\""), reported) << best;
        ASSERT_EQ(aside.size(), reported ? 1u : 0u) << best;
        if (reported) {
            EXPECT_EQ(wallet_files::Text(aside[0]), text);
        }

        // The next save writes the best back as it was, so a later launch still sees no first run.
        DataManager::Instance().IncomeExpensesMoney(1);
        game->Step(1);
        EXPECT_EQ(wallet_files::Json(SettingsFile(game))["MyBest"], nlohmann::ordered_json::parse(best))
            << best;
        game.Relaunch();
        EXPECT_EQ(game->Prefs()["CurLevel"], 1) << best;
        EXPECT_EQ(game->Prefs()["MyMoney"], 8) << best;
    }
}

// The best stays of the wrong type until someone mends it, and every launch keeps the file
// aside again: only the newest copies stay, so the folder does not fill up.
TEST(FirstRun, AWrongTypedBestLeftAsItIsKeepsOnlyTheNewestCopies) {
    GameHarness game;
    game->Step(1);
    const std::string text = "{\"CurLevel\": 1, \"MyBest\": \"3\", \"MyMoney\": 7}";
    ASSERT_TRUE(engine::WriteFileAtomic(SettingsFile(game), text));
    for (int launch = 0; launch < 8; ++launch) {
        game.Relaunch();
        const auto aside = wallet_files::Starting(game.dataDir(), "settings.json.broken-");
        EXPECT_EQ(aside.size(), std::min<std::size_t>(launch + 1, engine::kKeptAsideCopies)) << launch;
    }
    EXPECT_EQ(game->Prefs()["MyMoney"], 7);
}
