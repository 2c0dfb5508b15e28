// The tool façade's own operations and the singleton base.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "shell/singleton.h"
#include "shell/tools_manager.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

// The ToolsManager tests boot a game, call one operation and read its effect from the world:
// component callbacks, root and child counts, log lines or the numbers delivered. The last test
// needs no game and has two threads ask for the same singleton at once.
TEST(ToolsManager, SwitchObjChangesOnlyADifferentFlag) {
    GameHarness game;
    struct Watch : engine::ComponentOf<Watch, engine::Behaviour> {
        const char* kind() const override { return "Watch"; }
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    engine::SceneObject* o = engine::world().CreateObject("o");
    auto* w = o->AddComponent<Watch>();
    ToolsManager& tm = ToolsManager::Instance();
    tm.SwitchObj(o, true);
    // The one enable comes from adding the component to an active object; switching on what is
    // already on adds none.
    EXPECT_EQ(w->enables, 1);
    tm.SwitchObj(o, false);
    tm.SwitchObj(o, false);
    EXPECT_EQ(w->disables, 1);
    EXPECT_FALSE(o->activeSelf());
    // A null object is accepted; the line passes by returning.
    tm.SwitchObj(nullptr, true); // nothing to switch
}

TEST(ToolsManager, ResourcesLoadOfAMissingPathCreatesNothing) {
    GameHarness game;
    const std::size_t roots = engine::world().roots().size();
    // Taken before the call, so that Since returns only the lines this load writes.
    const std::uint64_t since = engine::log().Count();
    EXPECT_EQ(ToolsManager::Instance().ResourcesLoad("Panel/NoSuchPanel"), nullptr);
    // A failed load must not leave an empty object at the root of the scene.
    EXPECT_EQ(engine::world().roots().size(), roots);
    // The game's sink stays silent; only the engine's debug line tells of the miss.
    std::vector<std::pair<engine::LogType, std::string>> lines;
    for (const engine::LogEntry& e : engine::log().Since(since))
        lines.emplace_back(e.type, e.text);
    EXPECT_EQ(
        lines,
        (std::vector<std::pair<engine::LogType, std::string>>{
            {engine::LogType::Debug,
             "resource \"Panel/NoSuchPanel\": not found (no .json, .png, .wav or .ogg of that name)"}}));
    // A texture path is not an object template.
    EXPECT_EQ(ToolsManager::Instance().ResourcesLoadTexture("Panel/PanelLoad"), nullptr);
}

TEST(ToolsManager, ResourcesLoadPlacesTheCopy) {
    GameHarness game;
    engine::Transform* parent = MainManager::Instance().Com->m_tranEffectGroup.get();
    engine::SceneObject* o = ToolsManager::Instance().ResourcesLoad(
        "Effect/Win", glm::vec3(1, 2, 3), engine::Transform::FromEuler({0, 90, 0}), parent);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->parent(), parent->gameObject());
    EXPECT_EQ(o->transform()->position(), glm::vec3(1, 2, 3));
    ToolsManager::Instance().DestroyObj(o);
    // No frame is stepped in between, so the copy leaves its parent as soon as DestroyObj returns.
    EXPECT_EQ(parent->childCount(), 0);
}

TEST(ToolsManager, NumChangeRunsTheNumberToItsEnd) {
    GameHarness game;
    std::vector<float> seen;
    ToolsManager::Instance().NumChange(0, 100, 2, [&](float v) { seen.push_back(v); });
    // 2 s are 128 frames of 1/64 s, so the run has ended with two frames to spare.
    game->Step(130);
    ASSERT_FALSE(seen.empty());
    // The numbers may repeat but never step back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(seen.back(), 100.0f);
    EXPECT_GT(seen.size(), 100u); // once per frame
}

namespace {
// The 5 ms sleep holds the first Init open, so that the second thread probably asks while it is
// still running. The counter is atomic because a second Init could run on the other thread.
struct Counted : Singleton<Counted> {
    static inline std::atomic<int> inits{0};
    void Init() override {
        ++inits;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};
} // namespace

TEST(Singleton, TwoThreadsGetOneInstanceInitialisedOnce) {
    Counted::inits = 0;
    Counted* a = nullptr;
    Counted* b = nullptr;
    std::thread t1([&] { a = &Counted::Instance(); });
    std::thread t2([&] { b = &Counted::Instance(); });
    // a and b are plain pointers written by the threads; they may be read only after both joins.
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(Counted::inits, 1);
    // No harness ends a game here, so the test resets the static state itself for the tests that
    // follow.
    engine::statics::ResetAll();
}
