// Main-thread dispatch with other threads: worker posts wait for the next frame and run together,
// in order, on the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/engine.h"
#include "sdk/zo_thread.h"
#include "sdk_test_support.h"

using sdk_test::BareGame;

TEST(ZoThreadCrossThread, WorkerPostsRunTogetherInOrderOnTheMainThreadNextFrame) {
    BareGame game;
    ZoThread::init();
    game.Step(1);
    const std::thread::id main = std::this_thread::get_id();
    std::vector<int> ran;
    std::vector<std::thread::id> where;
    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i)
            ZoThread::post([&, i] {
                ran.push_back(i);
                where.push_back(std::this_thread::get_id());
            });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    game.Step(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(where, (std::vector<std::thread::id>(3, main)));
    game.Step(3); // an empty queue runs nothing
    EXPECT_EQ(ran.size(), 3u);
}

TEST(ZoThreadCrossThread, ATasksOwnPostRunsAtOnceFromTheMainThreadAndNextFrameFromAWorker) {
    BareGame game;
    ZoThread::init();
    std::vector<std::string> ran;
    std::thread([&] {
        ZoThread::post([&] {
            ran.push_back("outer");
            ZoThread::post([&] { ran.push_back("inner, main"); });
            ran.push_back("outer done");
            std::thread([&] { ZoThread::post([&] { ran.push_back("inner, worker"); }); }).join();
        });
    }).join();
    game.Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner, main", "outer done"}));
    game.Step(1);
    EXPECT_EQ(ran.back(), "inner, worker");
    EXPECT_EQ(ran.size(), 4u);
}

TEST(ZoThreadCrossThread, InitFromAWorkerRecordsNothingAndMakesNoHelper) {
    BareGame game;
    std::thread([] { ZoThread::init(); }).join();
    EXPECT_EQ(sdk_test::LogCount("Trying to Init a WorkerThread as the MainThread! "), 1);
    EXPECT_FALSE(ZoThread::isMainThread());
    EXPECT_EQ(engine::world().FindRoot("MainThreadDispatchHelper"), nullptr);
    // From then on every post queues, the main thread's too.
    int ran = 0;
    ZoThread::post([&] { ++ran; });
    game.Step(2);
    EXPECT_EQ(ran, 0);
    // A later init on the main thread records it and drains what waited.
    ZoThread::init();
    game.Step(1);
    EXPECT_EQ(ran, 1);
    ZoThread::post([&] { ++ran; });
    EXPECT_EQ(ran, 2);
}

TEST(ZoThreadCrossThread, ManyProducersLoseNothing) {
    BareGame game;
    ZoThread::init();
    int ran = 0;
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                ZoThread::post([&] { ++ran; });
        });
    // The main thread keeps draining while they post.
    while (ran < 1000 && game.engine().time().frameCount < 100000)
        game.Step(1);
    for (auto& p : producers)
        p.join();
    game.Step(1);
    EXPECT_EQ(ran, 1000);
}
