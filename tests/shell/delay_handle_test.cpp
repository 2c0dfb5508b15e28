// Delayed calls: timing, order, and calls scheduled while a pass runs.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

// Each test boots a game, schedules calls through ToolsManager, steps whole frames and checks
// whether and when the callbacks run. Pending calls are held by the handler tm.DH, whose pass in
// each frame fires those that are due. Scaled calls follow timeScale, unscaled ones real time.
// Except in the last test the step is 1/64 s, which a float holds exactly, so due frames can be
// counted by hand.
TEST(DelayCall, RunsOnceInTheFirstPassThatReachesItsTime) {
    GameHarness game; // 1/64 s per frame: exact sums
    ToolsManager& tm = ToolsManager::Instance();
    int calls = 0;
    tm.DelayCall(1.0f, [&] { ++calls; });
    game->Step(63);
    EXPECT_EQ(calls, 0);
    // The game's own calls (the loading panel's) stay pending meanwhile.
    const std::size_t pending = tm.DH->pendingCount();
    // The 64th frame brings the sum to exactly 1 s; after 63 it was 63/64.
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
        // This adds an entry while the pass is still running, so the pass has to cope with a
        // growing list and reach the new entry too.
        tm.DelayCall(0.0f, [&] { calls.push_back("inner@" + std::to_string(engine::time().frameCount)); });
    });
    game->Step(40);
    ASSERT_EQ(calls.size(), 2u);
    // "outer@" and "inner@" are both six characters long, so what remains is the frame number.
    EXPECT_EQ(calls[0].substr(6), calls[1].substr(6));
}

TEST(DelayCall, EqualTimesFireTogetherInRequestOrderAndScaledBeforeUnscaled) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    std::vector<std::string> calls;
    // Requested first but expected last: request order counts only among calls of the same kind.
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
    // 32 frames are 0.5 s of real time but only 0.25 s at half speed, so the scaled call needs 64
    // frames.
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
        // The callback stays registered and runs in each frame; the flag keeps it to a single
        // request.
        if (requested) return;
        requested = true;
        tm.DelayCall(1.0f / 64.0f, [&] { firedAt = static_cast<int>(engine::time().frameCount); });
    });
    game->Step(1);
    // After the step, frameCount is still the number of the frame that made the request.
    const int requestFrame = static_cast<int>(engine::time().frameCount);
    game->Step(2);
    // The handler's pass in the request frame was already over, so the 1/64 s is counted, and used
    // up, in the next frame.
    EXPECT_EQ(firedAt, requestFrame + 1);
}

TEST(DelayCall, WithoutACallbackItNeverFiresAndStays) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    const std::size_t before = tm.DH->pendingCount();
    strDelayPtr d = tm.DelayCall(0.1f, {});
    // 20 frames are 0.3125 s, well past the 0.1 s asked for.
    game->Step(20);
    EXPECT_EQ(tm.DH->pendingCount(), before + 1);
    EXPECT_LT(d->delayTime, 0.0f); // still counting down
}

TEST(DelayCall, FiresInTheFirstFrameWhoseStepsReachItsTimeAtAnyStep) {
    struct Case {
        double step;
        float seconds;
        // The smallest whole number of steps that covers the delay: 0.3 s at 1/64 s is 19.2 steps,
        // so frame 20; at 1/60 s it is 18.
        long long frame; // counted from the request, made between two frames
    };
    // 1/60, 1/120 and 1/50 s are no binary fractions: as floats they run over or under, and a
    // float sum misses the frame either way.
    const Case cases[] = {
        {1.0 / 60.0, 1.0f, 60},   {1.0 / 60.0, 3.0f, 180},  {1.0 / 60.0, 0.3f, 18},  {1.0 / 60.0, 2.0f, 120},
        {1.0 / 60.0, 0.2f, 12},   {1.0 / 64.0, 1.0f, 64},   {1.0 / 64.0, 3.0f, 192}, {1.0 / 64.0, 0.3f, 20},
        {1.0 / 120.0, 1.0f, 120}, {1.0 / 120.0, 3.0f, 360}, {1.0 / 120.0, 0.3f, 36}, {1.0 / 50.0, 1.0f, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step 1/" << 1.0 / c.step << ", " << c.seconds << " s");
        GameHarness game(GameHarness::Options{.step = c.step});
        ToolsManager& tm = ToolsManager::Instance();
        const std::int64_t from = engine::time().frameCount;
        // -1 stands for a callback that never ran.
        std::int64_t scaled = -1, real = -1, tween = -1;
        tm.DelayCall(c.seconds, [&] { scaled = engine::time().frameCount - from; });
        tm.DelayCallUnScale(c.seconds, [&] { real = engine::time().frameCount - from; });
        // Tweens keep the same clock: the loading panel's count ends with its delayed call.
        tm.NumChange(0.0f, 1.0f, c.seconds, {}).OnComplete([&] { tween = engine::time().frameCount - from; });
        // The extra frame lets a call that is one frame late still record its number, so the
        // failure shows the frame and not -1.
        game->Step(c.frame + 1);
        EXPECT_EQ(scaled, c.frame);
        EXPECT_EQ(real, c.frame);
        EXPECT_EQ(tween, c.frame);
    }
}

// A call whose owner is gone is dropped without running; the living ones keep their order.
TEST(DelayCall, ACallWhoseOwnerIsGoneIsDroppedAndTheOthersKeepTheirOrder) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    std::vector<std::string> calls;
    auto owner = std::make_unique<engine::Object>();
    const std::size_t pending = tm.DH->pendingCount();
    tm.DelayCall(0.25f, [&] { calls.push_back("a"); });
    tm.DelayCall(0.25f, engine::Callback::Bound(owner.get(), [&] { calls.push_back("owned"); }));
    tm.DelayCall(0.25f, [&] { calls.push_back("b"); });
    game->Step(8);
    owner.reset();
    game->Step(1);
    EXPECT_EQ(tm.DH->pendingCount(), pending + 2) << "dropped in the first pass after its owner went";
    game->Step(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}
