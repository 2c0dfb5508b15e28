// The game manager's per-frame and one-second registries.
#include <gtest/gtest.h>

#include "shell/main_manager.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {

// MainManager keeps two chains of callbacks, one run in each frame and one run by InvokeOneSecond.
// The tests register callbacks, drive a pass and compare what was called and in which order. A
// registration is recognised by comparing callbacks, which is how duplicates are dropped and
// entries removed.
struct Counter {
    int calls = 0;
    void Tick() { ++calls; }
    // Each call builds a new Callback, yet it equals the earlier ones because method and object
    // are the same. Unregistering relies on that.
    engine::Callback cb() { return engine::Callback::Of<&Counter::Tick>(this); }
};

} // namespace

TEST(Registry, RegisteringTwiceCountsOnceAndOneUnregisterRemovesIt) {
    GameHarness game;
    Counter c;
    MainManager& mm = MainManager::Instance();
    mm.RegisterUpdate(c.cb());
    mm.RegisterUpdate(c.cb());
    game->Step(1);
    EXPECT_EQ(c.calls, 1);
    mm.UnregisterUpdate(c.cb());
    game->Step(1);
    EXPECT_EQ(c.calls, 1);
    mm.UnregisterUpdate(c.cb()); // not registered: nothing happens
}

TEST(Registry, APassRunsTheChainAsItStoodWhenItBegan) {
    GameHarness game;
    MainManager& mm = MainManager::Instance();
    std::vector<std::string> calls;
    engine::Callback late = [&] { calls.push_back("late"); };
    engine::Callback later = [&] { calls.push_back("later"); };
    // Declared before it is assigned, so that the lambda can capture it by reference and
    // unregister itself.
    engine::Callback self;
    self = [&] {
        calls.push_back("self");
        mm.UnregisterUpdate(self);  // gone from the next pass on
        mm.UnregisterUpdate(later); // still called in this pass
        mm.RegisterUpdate(late);    // first called in the next pass
    };
    mm.RegisterUpdate(self);
    mm.RegisterUpdate(later);
    game->Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "later"}));
    calls.clear();
    game->Step(1);
    // After the first pass "self" and "later" are gone and only "late" is left.
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST(Registry, OneSecondChainKeepsRegistrationOrder) {
    GameHarness game;
    MainManager& mm = MainManager::Instance();
    std::vector<int> calls;
    for (int i = 0; i < 3; ++i)
        mm.RegisterOneSecond([&calls, i] { calls.push_back(i); });
    // Called directly, so no second of frames has to pass.
    mm.InvokeOneSecond();
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
}

TEST(Registry, RegistrationsBeforeInitAreIgnored) {
    MainManager mm;
    Counter c;
    mm.RegisterUpdate(c.cb());
    mm.RegisterOneSecond(c.cb());
    mm.InvokeUpdate();
    mm.InvokeOneSecond();
    EXPECT_EQ(c.calls, 0);
    // The registrations were dropped, not kept for a later Init.
    EXPECT_FALSE(mm.HasUpdates());
}
