// Delayed calls: timing, order, and calls scheduled while a pass runs.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

TEST(DelayCall, RunsOnceInTheFirstPassThatReachesItsTime) {
    GameHarness game; // 1/64 s per frame: exact sums
    ToolsManager& tm = ToolsManager::Instance();
    int calls = 0;
    tm.DelayCall(1.0f, [&] { ++calls; });
    game->Step(63);
    EXPECT_EQ(calls, 0);
    // The game's own calls (the loading panel's) stay pending meanwhile.
    const std::size_t pending = tm.DH->pendingCount();
    game->Step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tm.DH->pendingCount(), pending - 1);
    game->Step(100);
    EXPECT_EQ(calls, 1);
}

TEST(DelayCall, ZeroDelayFromACallbackRunsInTheSamePass) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    std::vector<std::string> calls;
    tm.DelayCall(0.5f, [&] {
        calls.push_back("outer@" + std::to_string(engine::time().frameCount));
        tm.DelayCall(0.0f, [&] { calls.push_back("inner@" + std::to_string(engine::time().frameCount)); });
    });
    game->Step(40);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].substr(6), calls[1].substr(6));
}

TEST(DelayCall, EqualTimesFireTogetherInRequestOrderAndScaledBeforeUnscaled) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    std::vector<std::string> calls;
    tm.DelayCallUnScale(0.25f, [&] { calls.push_back("real"); });
    tm.DelayCall(0.25f, [&] { calls.push_back("a"); });
    tm.DelayCall(0.25f, [&] { calls.push_back("b"); });
    game->Step(16);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "real"}));
}

TEST(DelayCall, UnscaledCallsCountRealTime) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    int scaled = 0, real = 0;
    engine::time().timeScale = 0.5f;
    tm.DelayCall(0.5f, [&] { ++scaled; });
    tm.DelayCallUnScale(0.5f, [&] { ++real; });
    game->Step(32);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    game->Step(32);
    EXPECT_EQ(scaled, 1);
}

TEST(DelayCall, ACallRequestedAfterTheHandlerRanCountsFromTheNextFrame) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    int firedAt = -1;
    // This per-frame callback runs after the handler's, like a panel's.
    bool requested = false;
    MainManager::Instance().RegisterUpdate([&] {
        if (requested) return;
        requested = true;
        tm.DelayCall(1.0f / 64.0f, [&] { firedAt = static_cast<int>(engine::time().frameCount); });
    });
    game->Step(1);
    const int requestFrame = static_cast<int>(engine::time().frameCount);
    game->Step(2);
    EXPECT_EQ(firedAt, requestFrame + 1);
}

TEST(DelayCall, WithoutACallbackItNeverFiresAndStays) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    const std::size_t before = tm.DH->pendingCount();
    strDelayPtr d = tm.DelayCall(0.1f, {});
    game->Step(20);
    EXPECT_EQ(tm.DH->pendingCount(), before + 1);
    EXPECT_LT(d->delayTime, 0.0f); // still counting down
}
