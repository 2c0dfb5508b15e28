// Main-thread dispatch on the main thread alone: posts that run at once, posts that wait for the
// helper, and the helper's life across scenes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/engine.h"
#include "sdk/zo_thread.h"
#include "sdk_test_support.h"

using sdk_test::BareGame;

TEST(ZoThread, APostFromTheMainThreadRunsBeforePostReturns) {
    BareGame game;
    ZoThread::init();
    int ran = 0;
    ZoThread::post([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    game.Step(3);
    EXPECT_EQ(ran, 1);
}

TEST(ZoThread, InitMakesOnePersistentHelper) {
    BareGame game;
    ZoThread::init();
    ZoThread::init();
    int helpers = 0;
    for (const auto& root : engine::world().roots())
        if (root->name() == "MainThreadDispatchHelper") {
            ++helpers;
            EXPECT_TRUE(root->persistent());
            EXPECT_NE(root->GetComponent<ZoThread::MainThreadDispatchHelper>(), nullptr);
        }
    EXPECT_EQ(helpers, 1);
}

TEST(ZoThread, PostsBeforeInitWaitForTheHelperAndAThrowingTaskSparesItsBatch) {
    BareGame game;
    // No main thread recorded yet, so even the main thread's posts queue.
    std::vector<std::string> ran;
    ZoThread::post([&] { ran.push_back("a"); });
    ZoThread::post([&] {
        ran.push_back("b");
        throw std::runtime_error("task failed");
    });
    ZoThread::post([&] { ran.push_back("c"); });
    game.Step(2);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(ZoThread::MainThreadDispatcher::allowDispatch());

    ZoThread::init();
    EXPECT_TRUE(ran.empty()); // the drain checks once per frame, from the next frame on
    game.Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(ZoThread::MainThreadDispatcher::allowDispatch());
    EXPECT_EQ(sdk_test::LogLines(engine::LogType::Exception),
              std::vector<std::string>{"runtime_error: task failed"});
}

TEST(ZoThread, TheHelperSurvivesASceneSwitchAndKeepsDraining) {
    BareGame game;
    engine::world().CreateObject("SceneRoot");
    ZoThread::init();
    // What a scene switch does to the old scene's roots.
    engine::world().DestroyScene();
    engine::world().FreeDestroyed();
    EXPECT_EQ(engine::world().FindRoot("SceneRoot"), nullptr);
    ASSERT_NE(engine::world().FindRoot("MainThreadDispatchHelper"), nullptr);
    // A task queued the way a worker's is: the drain still runs it.
    auto& d = ZoThread::MainThreadDispatcher::Get();
    int ran = 0;
    {
        std::lock_guard lock(d.queueMutex);
        d.msgQueue.push_back([&] { ++ran; });
    }
    game.Step(1);
    EXPECT_EQ(ran, 1);
}

TEST(ZoThread, ANewGameStartsWithAnEmptyQueueAndNoMainThread) {
    {
        BareGame first;
        ZoThread::init();
        auto& d = ZoThread::MainThreadDispatcher::Get();
        std::lock_guard lock(d.queueMutex);
        d.msgQueue.push_back([] { FAIL() << "a task of an ended game ran"; });
    }
    BareGame second;
    EXPECT_FALSE(ZoThread::MainThreadDispatcher::allowDispatch());
    EXPECT_FALSE(ZoThread::isMainThread());
}

// Work that a worker of an ended game hands over is dropped, from whichever thread it comes;
// work for the running game still runs.
TEST(ZoThread, APostForAnEndedGameIsDropped) {
    std::uint64_t ended = 0;
    {
        BareGame first;
        ZoThread::init();
        ended = ZoThread::currentGame();
    }
    BareGame second;
    ZoThread::init();
    ZoThread::postToGame(ended, [] { FAIL() << "the ended game's task ran on the main thread"; });
    std::thread worker(
        [ended] { ZoThread::postToGame(ended, [] { FAIL() << "the ended game's task ran"; }); });
    worker.join();
    EXPECT_FALSE(ZoThread::MainThreadDispatcher::allowDispatch());
    second.Step(2);

    int ran = 0;
    ZoThread::postToGame(ZoThread::currentGame(), [&] { ++ran; });
    EXPECT_EQ(ran, 1);
}
