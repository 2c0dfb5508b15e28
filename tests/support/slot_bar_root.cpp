/*
 * Builds by hand the object tree a slot bar works on, so that a test needs no panel for it. One
 * root fills its parent and holds two parallel groups of slots, with the pictures placed exactly
 * over the anchors, and a clear button beside them.
 */
#include "support/slot_bar_root.h"

#include <string>

#include "engine/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/slot_bar.h"

namespace testing_support {

namespace {
engine::RectTransform* Rect(engine::SceneObject* o) {
    return static_cast<engine::RectTransform*>(o->transform());
}
} // namespace

engine::SceneObject* MakeBarRoot() {
    engine::World& w = engine::world();
    engine::SceneObject* root = w.CreateObject("BarRoot", w.Find("Main/Canvas/Normal"), true);
    // Anchors at opposite corners with no size added stretch the root over its whole parent.
    Rect(root)->anchorMin = glm::vec2(0.0f);
    Rect(root)->anchorMax = glm::vec2(1.0f);
    Rect(root)->sizeDelta = glm::vec2(0.0f);
    for (const char* group : {"Box", "BoxPic"}) {
        engine::SceneObject* g = w.CreateObject(group, root, true);
        Rect(g)->anchorMin = Rect(g)->anchorMax = glm::vec2(0.5f, 0.0f);
        Rect(g)->pivot = glm::vec2(0.5f, 0.0f);
        Rect(g)->sizeDelta = glm::vec2(1080.0f, 0.0f);
        for (int i = 0; i < PanelBoxHandle::kSlots; ++i) {
            engine::SceneObject* s =
                w.CreateObject((std::string(group) == "Box" ? "Pos" : "Pic") + std::to_string(i), g, true);
            Rect(s)->anchorMin = Rect(s)->anchorMax = glm::vec2(0.5f, 0.0f);
            // Slots stand 140 apart, counted from slot 3 at the centre: slot 0 is at x = -420. At
            // 130 wide they leave gaps of 10.
            Rect(s)->anchoredPosition = glm::vec2(static_cast<float>(i - 3) * 140.0f, 380.0f);
            Rect(s)->sizeDelta = glm::vec2(130.0f);
            if (std::string(group) == "BoxPic") s->AddComponent<engine::Image>();
        }
    }
    engine::SceneObject* clear = w.CreateObject("BtnClear", root, true);
    clear->AddComponent<engine::Animator>();
    w.CreateObject("Progress", clear, true)->AddComponent<engine::Image>();
    return root;
}

} // namespace testing_support
