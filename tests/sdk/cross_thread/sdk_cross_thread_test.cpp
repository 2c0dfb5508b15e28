// The SDK library's threads and the ranking refresh's worker hand their work to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/engine.h"
#include "sdk/game_rank.h"
#include "sdk/sdk_loader.h"
#include "sdk/zo_crash.h"
#include "sdk/zo_games.h"
#include "sdk/zo_thread.h"
#include "sdk_test_support.h"
#include "shell/const.h"
#include "shell/game_loder.h"
#include "support/game_harness.h"

using sdk_test::BareGame;
using sdk_test::FakeSdk;

namespace {
class SdkLoaderCrossThread : public sdk_test::SdkTest {};
class GameRankCrossThread : public sdk_test::SdkTest {};
class ZoCrashCrossThread : public sdk_test::SdkTest {};
class SdkBootCrossThread : public sdk_test::SdkTest {};

TEST_F(SdkLoaderCrossThread, ARequestFromAnotherThreadDispatchesOnTheMainThreadNextFrame) {
    BareGame game;
    SdkLoader::init();
    // Drops the calls made by the start itself, so that only dispatches are counted below. The
    // fake keeps the game's request function and the recorded start thread over a reset; both are
    // still needed here.
    FakeSdk::Reset();
    // The fake joins the asking thread before it returns, so both requests have been made when the
    // empty list is checked.
    FakeSdk::RequestAppThread(2, true);
    EXPECT_TRUE(FakeSdk::Calls().empty());
    game.Step(1);
    const auto calls = FakeSdk::Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.name, "Zogame_SdkLoader_dispatchAppThread");
        EXPECT_FALSE(c.worker);
    }
}

TEST_F(SdkLoaderCrossThread, TheExitDialogAnswersOnTheMainThreadFromInsideTheDispatch) {
    BareGame game;
    SdkLoader::init();
    std::vector<std::thread::id> answeredOn;
    ZoGames::openExitGame([&](bool) { answeredOn.push_back(std::this_thread::get_id()); });
    // The press is only stored in the fake, which then asks for the main thread from a worker. The
    // callback runs when the game's next frame calls the library's dispatch, which takes the
    // stored answers.
    FakeSdk::AnswerExitDialog(true, true);
    EXPECT_TRUE(answeredOn.empty());
    game.Step(1);
    EXPECT_EQ(answeredOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(GameRankCrossThread, TheRefreshRunsLocallyNowThenOnAWorkerAndCallsBackOnceOnTheMainThread) {
    testing_support::GameHarness game;
    SdkLoader::init();
    FakeSdk::Reset();
    // Has to follow Reset, which would release the hold. The worker now blocks inside the network
    // sync, so the test decides when the refresh can finish.
    FakeSdk::HoldNetSync(true, 7);
    std::vector<std::int32_t> results;
    std::vector<std::thread::id> calledOn;
    GameRank::updateRankInfo("QRBT", "all", [&](std::int32_t retcode) {
        results.push_back(retcode);
        calledOn.push_back(std::this_thread::get_id());
    });
    // Returned while the network sync still waits.
    ASSERT_TRUE(FakeSdk::WaitForNetSyncs(1));
    // The fake records a sync before it counts it as waiting, so after the wait above this copy is
    // sure to contain the worker's call as well as the local one.
    const auto calls = FakeSdk::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "Zogame_GameRank_updateRankInfoLocal");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"QRBT", "all"}));
    EXPECT_FALSE(calls[0].worker);
    EXPECT_EQ(calls[1].name, "Zogame_GameRank_updateRankInfoNetSync");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"QRBT", "all"}));
    EXPECT_TRUE(calls[1].worker);
    game->Step(5);
    EXPECT_TRUE(results.empty());

    FakeSdk::HoldNetSync(false, 7);
    // No frame is stepped during the wait, so the result the worker posts stays in the queue,
    // where the next check can tell posting from running.
    ASSERT_TRUE(sdk_test::WaitFor([] { return ZoThread::MainThreadDispatcher::allowDispatch(); }));
    EXPECT_TRUE(results.empty()); // posted, not run
    game->Step(1);
    EXPECT_EQ(results, std::vector<std::int32_t>{7});
    EXPECT_EQ(calledOn, std::vector<std::thread::id>{engine::engine().mainThread()});
    game->Step(10);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(GameRankCrossThread, ARefreshThatOutlivesItsGameIsDroppedSafely) {
    auto first = std::make_unique<BareGame>();
    SdkLoader::init();
    FakeSdk::Reset();
    FakeSdk::HoldNetSync(true, 1);
    // The counter serves as a life probe: the callback holds a copy of the pointer, so its owners
    // show when the refresh has let go of the callback.
    auto calls = std::make_shared<int>(0);
    GameRank::updateRankInfo("QRBT", "all", [calls](std::int32_t) { ++*calls; });
    ASSERT_TRUE(FakeSdk::WaitForNetSyncs(1));
    first.reset(); // the game ends while the worker still waits on the network

    BareGame second;
    SdkLoader::init();
    // Taken before the test gives up its own copy; after that only the refresh keeps the counter
    // alive. A result posted into the second game would hold it in the queue, since no frame runs
    // during the wait, and the wait would fail.
    const std::weak_ptr<int> watch = calls;
    calls.reset();
    FakeSdk::HoldNetSync(false, 1);
    // The worker finishes and lets go of its call record without posting into the new game.
    ASSERT_TRUE(sdk_test::WaitFor([&] { return watch.expired(); }));
    second.Step(3);
    EXPECT_FALSE(ZoThread::MainThreadDispatcher::allowDispatch());
}

// A game that ends while its refresh is inside the SDK waits for it, so that no worker is still
// in there as the process exits; one that hangs is left to finish alone after the limit.
TEST_F(GameRankCrossThread, TheEndOfAGameWaitsForItsRefreshUpToALimit) {
    FakeSdk::Reset();
    // Set before the game is built, because its loading scene starts a refresh during start-up;
    // loadMainScene = false keeps the game in that scene.
    FakeSdk::HoldNetSync(true, 7);
    auto game = std::make_unique<testing_support::GameHarness>(
        testing_support::GameHarness::Options{.loadMainScene = false});
    ASSERT_TRUE(FakeSdk::WaitForNetSyncs(1));
    ASSERT_EQ(GameRank::RunningRefreshes(), 1);
    // The main thread is about to block in the game's end, so another thread has to release the
    // sync. If the end did not wait, the count would be checked well before the 200 ms are over
    // and still be 1.
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        FakeSdk::HoldNetSync(false, 7);
    });
    game.reset();
    EXPECT_EQ(GameRank::RunningRefreshes(), 0) << "the game ended under a running refresh";
    // Joined before the next hold, or a late release could undo it.
    release.join();

    FakeSdk::HoldNetSync(true, 7);
    GameRank::updateRankInfo("QRBT", "all", [](std::int32_t) {});
    ASSERT_TRUE(FakeSdk::WaitForNetSyncs(1));
    // The sync is still held, so the 50 ms run out and the call returns with the refresh still
    // counted.
    GameRank::WaitForRefreshes(std::chrono::milliseconds(50));
    EXPECT_EQ(GameRank::RunningRefreshes(), 1) << "a hanging refresh is not waited for past the limit";
    FakeSdk::HoldNetSync(false, 7);
    ASSERT_TRUE(sdk_test::WaitFor([] { return GameRank::RunningRefreshes() == 0; }));
}

TEST_F(ZoCrashCrossThread, AnErrorLoggedOnAWorkerIsReportedFromThatWorker) {
    BareGame game;
    SdkLoader::init();
    FakeSdk::Reset();
    // No frame is stepped after this, so the report can't have gone through the main thread's
    // queue; the worker made the library call itself.
    std::thread([] { engine::log().Error("from a worker"); }).join();
    const auto reports = FakeSdk::CallsTo("Zogame_ZoCrash_reportException2");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].worker);
    EXPECT_EQ(reports[0].args[2], "from a worker");
}

TEST_F(SdkBootCrossThread, TheLoadingSceneCallsTheSdkInStartUpOrder) {
    FakeSdk::Reset();
    // The project id and the hold must be in place before the harness is built, as start-up
    // already reads the id and starts the refresh.
    FakeSdk::SetProjectId("tripleheap-7");
    FakeSdk::HoldNetSync(true, 7);
    testing_support::GameHarness game(testing_support::GameHarness::Options{.loadMainScene = false});
    ASSERT_TRUE(FakeSdk::WaitForNetSyncs(1));
    std::vector<std::string> names;
    // The worker's network sync is left out because its place among the main thread's calls
    // depends on timing.
    for (const auto& c : FakeSdk::Calls())
        if (!c.worker) names.push_back(c.name);
    // The library's own start comes first; no SDK call before it.
    const std::vector<std::string> expected = {"Zogame_SdkLoader_setRequestAppThreadFunc",
                                               "Zogame_SdkLoader_init",
                                               "Zogame_Games_getPrjectId",
                                               "zogame_cmap_init_str_str",
                                               "zogame_cmap_setValue_str_str",
                                               "zogame_cmap_setValue_str_str",
                                               "zogame_cmap_setValue_str_str",
                                               "Zogame_GameRank_setDefaultUserInfo",
                                               "zogame_cmap_cleanup",
                                               "Zogame_GameRank_updateRankInfoLocal",
                                               "Zogame_Ads_loadExpressAd"};
    EXPECT_EQ(names, expected);
    const GameLoder* loder = game->engine().world().Find("Loading")->GetComponent<GameLoder>();
    ASSERT_NE(loder, nullptr);
    EXPECT_EQ(loder->projectID, "tripleheap-7");
    const auto profile = FakeSdk::CallsTo("Zogame_GameRank_setDefaultUserInfo");
    ASSERT_EQ(profile.size(), 1u);
    ASSERT_EQ(profile[0].args.size(), 2u);
    EXPECT_EQ(profile[0].args[0], Const::Instance().modeId);
    // The fake joins the map's entries as key=value with commas, in the order they were set. Only
    // the start and the end are compared, which leaves the rest of the name free.
    EXPECT_TRUE(profile[0].args[1].starts_with("user_name=游客")) << profile[0].args[1];
    EXPECT_TRUE(profile[0].args[1].ends_with(",user_sex=1,user_image=1")) << profile[0].args[1];
    EXPECT_EQ(FakeSdk::CallsTo("Zogame_GameRank_updateRankInfoLocal")[0].args,
              (std::vector<std::string>{Const::Instance().modeId, "all"}));
    EXPECT_EQ(FakeSdk::CallsTo("Zogame_Ads_loadExpressAd")[0].args,
              (std::vector<std::string>{"express", "500", "133"}));
    EXPECT_TRUE(FakeSdk::CallsTo("Zogame_GameRank_updateRankInfoNetSync")[0].worker);
    EXPECT_TRUE(ZoCrash::isInitialized());
    // The refresh answers once the loading scene is gone; its callback ignores the result.
    game.EnterMainScene();
    FakeSdk::HoldNetSync(false, 7);
    ASSERT_TRUE(sdk_test::WaitFor([] { return ZoThread::MainThreadDispatcher::allowDispatch(); }));
    game->Step(1);
    EXPECT_FALSE(ZoThread::MainThreadDispatcher::allowDispatch());
    EXPECT_TRUE(sdk_test::LogLines(engine::LogType::Exception).empty());
}

} // namespace
