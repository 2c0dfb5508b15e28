// The bot plays the day's run end to end, headless with the desktop device SDK paying adverts:
// from the loading panel to the finish and back to the hall; a second launch the same day
// finds the run over, and one with the day forged by the developer key plays again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/game_state_report.h"
#include "engine/calendar.h"
#include "sdk/native_library.h"
#include "support/temp_dir.h"

namespace {

class AutoplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetTodayForTesting(engine::LocalDate{2026, 12, 23});
        // The desktop SDK's libraries are built beside the game's resources.
        NativeLibrary::SetFolder(std::filesystem::path(GAME_ASSETS).parent_path());
    }
    void TearDown() override {
        NativeLibrary::SetFolder({});
        engine::SetTodayForTesting(std::nullopt);
    }

    std::unique_ptr<GameSession> Launch(bool devKeys = false) {
        SessionConfig c;
        c.dataDir = data_.path();
        c.assetDir = GAME_ASSETS;
        c.seed = 5;
        c.deviceSdk = true;
        c.adsMode = "success";
        c.devKeys = devKeys;
        return std::make_unique<GameSession>(c);
    }
    // Plays with the bot; its printed lines, and every new set of open panels it saw.
    int Play(GameSession& game, std::string& printed, std::vector<nlohmann::json>* panels = nullptr) {
        std::ostringstream out;
        AutoPlayer::Options o;
        o.onLook = [panels](const nlohmann::json& s) {
            if (panels && (panels->empty() || panels->back() != s["panels"])) panels->push_back(s["panels"]);
        };
        const int rc = AutoPlayer(game, out, o).Run();
        printed = out.str();
        return rc;
    }
    nlohmann::json File(const char* name) const {
        std::ifstream in(data_.path() / name);
        return nlohmann::json::parse(in, nullptr, false);
    }

    testing_support::TempDir data_;
};

bool SawInOrder(const std::vector<nlohmann::json>& seen, const std::vector<nlohmann::json>& wanted) {
    std::size_t next = 0;
    for (const auto& s : seen)
        if (next < wanted.size() && s == wanted[next]) ++next;
    return next == wanted.size();
}

TEST_F(AutoplayRun, PlaysTheDaysRunThenTheDayIsOverUntilItIsForged) {
    std::string printed;
    {
        auto game = Launch();
        std::vector<nlohmann::json> panels;
        ASSERT_EQ(Play(*game, printed, &panels), 0) << printed;
        EXPECT_NE(printed.find("level=0 result=won taps=18 "), std::string::npos) << printed;
        EXPECT_NE(printed.find("level=1 result=won "), std::string::npos) << printed;
        EXPECT_NE(printed.find("run: finished"), std::string::npos) << printed;
        using J = nlohmann::json;
        EXPECT_TRUE(
            SawInOrder(panels, {J{"PanelLoad"}, J{"PanelHall"}, J{"PanelMain"}, J{"PanelMain", "PanelWin"},
                                J{"PanelMain"}, J{"PanelMain", "PanelWin"}, J{"PanelMain", "PanelFinish"}}))
            << J(panels).dump();
        EXPECT_EQ(GameStateReport(game->engine())["panels"], J{"PanelHall"}) << "back in the hall";
        const nlohmann::json prefs = game->Prefs();
        EXPECT_EQ(prefs["CurLevel"], 2);
        EXPECT_EQ(prefs["ToDay"], 23);
        EXPECT_EQ(prefs["ToDate"], 20261223);
        EXPECT_EQ(prefs["UserTips4"], 0) << "no revive was needed";
        // On level 1 the bar came into danger: the bot refilled find by an advert and used it,
        // so it stays spent for the run, and its counter is back at 0.
        EXPECT_EQ(prefs["UserTips2"], 1);
        for (const char* key : {"UserTips1", "UserTips3"})
            EXPECT_EQ(prefs[key], 0) << key;
        for (const char* key : {"MyMoney", "MyParameter1", "MyParameter2"})
            EXPECT_EQ(prefs[key], 0) << key;
    }
    // Saved at the end: the settings and the reward state of this launch.
    EXPECT_EQ(File("settings.json")["CurLevel"], 2);
    const nlohmann::json reward = File("HB_Data_1.0.json");
    ASSERT_TRUE(reward.is_object());
    EXPECT_EQ(reward["year"], 2026);
    EXPECT_EQ(reward["month"], 12);
    EXPECT_EQ(reward["day"], 23);
    EXPECT_GE(reward["userID"].get<int>(), 300000);

    {
        auto game = Launch(); // the same day
        ASSERT_EQ(Play(*game, printed), 0);
        EXPECT_NE(printed.find("waits for tomorrow"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("level="), std::string::npos) << printed;
    }
    {
        auto game = Launch(true);
        // On the loading panel, before the hall's day check.
        for (int i = 0; i < 600 && GameStateReport(game->engine())["panels"] != nlohmann::json{"PanelLoad"};
             ++i)
            game->Step(1);
        game->Key("W", GameSession::Phase::Down); // the next day check sees a new day
        game->Step(1);
        game->Key("W", GameSession::Phase::Up);
        ASSERT_EQ(Play(*game, printed), 0) << printed;
        EXPECT_NE(printed.find("level=0 result=won"), std::string::npos) << printed;
        EXPECT_NE(printed.find("run: finished"), std::string::npos) << printed;
    }
}

} // namespace
