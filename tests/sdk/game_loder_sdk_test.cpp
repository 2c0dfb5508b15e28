// The loading scene's SDK steps when the SDK's library is missing.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "sdk/native_library.h"
#include "sdk/zo_crash.h"
#include "sdk_test_support.h"
#include "shell/game_loder.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {
// Starts the game with the SDK's library folder pointed at an empty directory and checks that the
// loading scene still gets through its setup. The failed native calls turn up as logged
// exceptions, while the scene's own settings have their values and the main scene can be entered
// afterwards.
class GameLoderSdk : public sdk_test::SdkTest {};

TEST_F(GameLoderSdk, AMissingLibraryNeverStopsTheStart) {
    testing_support::TempDir empty;
    // The folder must be set before the harness is built: the checks below read the results of the
    // SDK steps straight after its constructor.
    NativeLibrary::SetFolder(empty.path());
    GameHarness game(GameHarness::Options{.loadMainScene = false});
    const GameLoder* loder = game->engine().world().Find("Loading")->GetComponent<GameLoder>();
    ASSERT_NE(loder, nullptr);
    EXPECT_NE(game->engine().world().FindRoot("MainThreadDispatchHelper"), nullptr);
    EXPECT_FALSE(ZoCrash::isInitialized());
    EXPECT_EQ(loder->projectID, "");
    EXPECT_EQ(loder->percentWidth, 500);
    EXPECT_EQ(loder->percentHeight, 133);
    EXPECT_EQ(engine::time().targetFrameRate, GameLoder::kFrameRate);
    // Each guarded step says what failed, as an exception crash capture would see.
    const std::vector<std::string> expected = {
        "NotSupportedException: Unable to find method for p/invoke: "
        "'Zogame_SdkLoader_setRequestAppThreadFunc'",
        "NotSupportedException: Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'",
        "NotSupportedException: Unable to find method for p/invoke: 'zogame_cmap_init_str_str'",
        "NotSupportedException: Unable to find method for p/invoke: 'Zogame_GameRank_updateRankInfoLocal'",
        "NotSupportedException: Unable to find method for p/invoke: 'Zogame_Ads_loadExpressAd'"};
    // Comparing the whole list fixes both number and order: five failures, once each, so one
    // failing step does not keep the later ones from running.
    EXPECT_EQ(sdk_test::LogLines(engine::LogType::Exception), expected);
    game.EnterMainScene();
    EXPECT_NE(game->engine().world().FindRoot("Main"), nullptr);
}

} // namespace
