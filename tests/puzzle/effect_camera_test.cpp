// Effects with lifetimes, and the camera rig.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "puzzle/camera_handle.h"
#include "puzzle/effect_handle.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "shell/tools_manager.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

TEST(EffectHandle, AnEffectLivesItsLifetimeUnderTheEffectGroup) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    engine::SceneObject* seen = nullptr;
    engine::SceneObject* e = tm.ShowEffect("posui-lv", glm::vec3(1, 0, 2), glm::vec3(0), 1.0f, nullptr,
                                           [&](engine::SceneObject* o) { seen = o; });
    // The callback has already run by the time ShowEffect returns, with the same object that is
    // returned.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(seen, e);
    EXPECT_EQ(e->parent(), MainManager::Instance().Com->m_tranEffectGroup->gameObject());
    EXPECT_EQ(tm.EH->m_listObj.size(), 1u);
    // The Ref turns false once the object is destroyed, so it can be asked after the lifetime
    // ends, when the raw pointer e must no longer be used.
    engine::Ref<engine::SceneObject> ref(e);
    // The harness steps 1/64 s by default, so 63 steps reach 0.984 s and the next one reaches
    // exactly 1.0 s, the lifetime. 1/64 is exact in binary, so no rounding shifts the last step.
    game->Step(63);
    EXPECT_TRUE(ref);
    game->Step(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(tm.EH->m_listObj.empty());
}

// A lifetime of 0 means no end, not an immediate one; ten seconds are 640 steps.
TEST(EffectHandle, WithoutALifetimeAnEffectStays) {
    GameHarness game;
    engine::SceneObject* e =
        ToolsManager::Instance().ShowEffect("Win", glm::vec3(0), glm::vec3(0), 0, nullptr, {});
    engine::Ref<engine::SceneObject> ref(e);
    game->Seconds(10);
    EXPECT_TRUE(ref);
}

TEST(EffectHandle, AMissingEffectGivesNothing) {
    GameHarness game;
    bool called = false;
    // A made-up pointer that is never followed. Starting from nullptr, the check below could not
    // tell a callback that passed null from one that left seen alone.
    engine::SceneObject* seen = reinterpret_cast<engine::SceneObject*>(1);
    EXPECT_EQ(ToolsManager::Instance().ShowEffect("nope", glm::vec3(0), glm::vec3(0), 1, nullptr,
                                                  [&](engine::SceneObject* o) {
                                                      called = true;
                                                      seen = o;
                                                  }),
              nullptr);
    EXPECT_TRUE(called);
    EXPECT_EQ(seen, nullptr);
    EXPECT_TRUE(ToolsManager::Instance().EH->m_listObj.empty());
}

TEST(CameraHandle, PlacementIsImmediateAndStopsAMove) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    ASSERT_TRUE(tm.CaH->m_camMain);
    engine::Transform* cam = tm.CaH->m_camMain->transform();
    // A one-second move is under way when the camera is placed. If the placement left the tween
    // running, the ten steps after it would pull the camera on towards x = 50.
    engine::engine().tweens().Move(cam, glm::vec3(50, 100, 0), 1.0f);
    game->Step(4);
    tm.SetMandatoryCamera(glm::vec3(0, 100, 0));
    EXPECT_EQ(tm.GetCameraPos(), glm::vec3(0, 100, 0));
    game->Step(10);
    EXPECT_EQ(tm.GetCameraPos(), glm::vec3(0, 100, 0));
}

TEST(CameraHandle, AShakeEndsWhereItBegan) {
    GameHarness game;
    ToolsManager& tm = ToolsManager::Instance();
    tm.SetMandatoryCamera(glm::vec3(0.3f, 100, -1));
    const glm::vec3 p = tm.GetCameraPos();
    tm.SetMandatoryCamera(p + glm::vec3(0.1f, 0, 0));
    tm.DelayCall(0.03f, [&] { tm.SetMandatoryCamera(p - glm::vec3(0.1f, 0, 0)); });
    // The last call sets p itself instead of adding an offset back, so the end position can be
    // compared exactly with no rounding left over.
    tm.DelayCall(0.05f, [&] { tm.SetMandatoryCamera(p); });
    // Two steps are 0.031 s, past the 0.03 s call but not the 0.05 s one. The later call falls due
    // on the fourth step, at 0.0625 s.
    game->Step(2);
    EXPECT_EQ(tm.GetCameraPos(), p - glm::vec3(0.1f, 0, 0));
    game->Step(2);
    EXPECT_EQ(tm.GetCameraPos(), p);
}

TEST(CameraHandle, WithoutAMainCameraThePositionIsZero) {
    GameHarness game;
    // The camera must be off before the rig is built, because the check is about a rig that finds
    // no main camera to hold.
    engine::Camera::main()->gameObject()->SetActive(false);
    CameraHandle rig;
    EXPECT_FALSE(rig.m_camMain);
    EXPECT_EQ(rig.GetCameraPos(), glm::vec3(0));
    rig.SetMandatoryCamera(glm::vec3(1)); // nothing to place
}
