#include "puzzle/keyboard_handle.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/box_handle.h"
#include "puzzle/skill_buttons.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "ui/ui_manager.h"

using heap_cursor::KeyAction;
using heap_cursor::Spot;

namespace {

const std::vector<BoxData3DPtr>* Heap() {
    const BoxHandle* field = MainManager::Instance().BH.get();
    return field && field->m_listBox ? field->m_listBox.get() : nullptr;
}

// Which heap is played: each level, and each restart, builds its map anew.
engine::Ref<engine::Transform> HeapGroup() {
    const BoxHandle* field = MainManager::Instance().BH.get();
    return field && field->m_listBox ? field->m_tranGroup : nullptr;
}

engine::Transform* Collider(const BoxData3D& item) {
    engine::Transform* t = item.tran.get();
    return t ? t->Find("collider") : nullptr;
}

// How large the main camera shows an item, from its collider's footprint.
glm::vec2 ScreenSize(const BoxData3D& item, const engine::Camera& cam) {
    engine::Transform* c = Collider(item);
    if (!c) return glm::vec2(0.0f);
    const glm::vec3 half = c->localScale() * 0.5f;
    const glm::vec3 p = c->position();
    const glm::vec3 a = cam.WorldToScreenPoint(p - glm::vec3(half.x, 0.0f, half.z));
    const glm::vec3 b = cam.WorldToScreenPoint(p + glm::vec3(half.x, 0.0f, half.z));
    return glm::abs(glm::vec2(b - a));
}

bool AnyPointerPress(const engine::Input& in) {
    return in.GetMouseButtonDown(0) || in.GetMouseButtonDown(1) || in.GetMouseButtonDown(2);
}

} // namespace

void KeyboardHandle::Init() {
    MainManager::Instance().RegisterUpdate(engine::Callback::Of<&KeyboardHandle::Update_>(this));
}

std::vector<Spot> KeyboardHandle::Spots() {
    std::vector<Spot> spots;
    const std::vector<BoxData3DPtr>* heap = Heap();
    engine::Camera* cam = engine::Camera::main();
    if (!heap || !cam) return spots;
    spots.reserve(heap->size());
    for (const BoxData3DPtr& item : *heap) {
        Spot s;
        const engine::Transform* t = item->tran.get();
        if (t) s.at = glm::vec2(cam->WorldToScreenPoint(t->position()));
        // As a tap: on the heap, uncovered, not on its way...
        s.free = t && item->activity && !item->flying && item->CoveredNum <= 0 && Collider(*item) &&
                 t->gameObject()->activeInHierarchy();
        spots.push_back(s);
    }
    // ...and not under the UI.
    std::vector<glm::vec2> points;
    for (const Spot& s : spots)
        if (s.free) points.push_back(s.at);
    const std::vector<engine::SceneObject*> ui = engine::engine().eventSystem().RaycastUI(points);
    std::size_t next = 0;
    for (Spot& s : spots)
        if (s.free) s.free = !ui[next++];
    return spots;
}

BoxData3DPtr KeyboardHandle::CursorItem() const {
    const std::vector<BoxData3DPtr>* heap = Heap();
    const int spot = m_cursor.spot();
    const engine::SceneObject* mark = m_mark.get();
    if (!heap || HeapGroup() != m_heap || spot < 0 || spot >= static_cast<int>(heap->size()) || !mark ||
        !mark->activeSelf())
        return nullptr;
    return (*heap)[static_cast<std::size_t>(spot)];
}

void KeyboardHandle::Update_() {
    const engine::Input& in = engine::input();
    engine::EventSystem& es = engine::engine().eventSystem();
    if (const engine::Ref<engine::Transform> group = HeapGroup(); group != m_heap) {
        m_heap = group;
        m_cursor.Reset();
    }
    // The mouse or a finger puts the cursor away; Tab takes the keyboard to the UI.
    if (AnyPointerPress(in) || in.GetKeyDown("Tab") || es.keyboardFocus()) m_shown = false;

    std::vector<KeyAction> actions;
    // Typing in a text field is not playing.
    if (!es.focusedField())
        for (std::string_view key : heap_cursor::ActionKeys())
            if (in.GetKeyDown(key)) actions.push_back(heap_cursor::ActionOfKey(key));

    std::vector<Spot> spots;
    // Looking costs a hit test per item, so only while the cursor is wanted.
    if (m_shown || !actions.empty()) {
        spots = Spots();
        m_cursor.Follow(spots);
        for (KeyAction a : actions)
            Act_(a, spots);
    }
    Mark_(spots);
}

void KeyboardHandle::Act_(KeyAction action, const std::vector<Spot>& spots) {
    engine::EventSystem& es = engine::engine().eventSystem();
    const int spot = m_cursor.spot();
    const bool onFree = spot >= 0 && spots[static_cast<std::size_t>(spot)].free;
    auto direction = [](KeyAction a) {
        using heap_cursor::Direction;
        return a == KeyAction::Left    ? Direction::Left
               : a == KeyAction::Right ? Direction::Right
               : a == KeyAction::Up    ? Direction::Up
                                       : Direction::Down;
    };
    switch (action) {
    case KeyAction::Left:
    case KeyAction::Right:
    case KeyAction::Up:
    case KeyAction::Down:
        if (!onFree) return;
        // The arrows bring the keyboard back from the UI; the first press only shows where
        // the cursor is.
        es.SetKeyboardFocus(nullptr);
        if (m_shown)
            m_cursor.Move(spots, direction(action));
        else
            m_shown = true;
        return;
    case KeyAction::Take:
        if (es.keyboardFocus() || !onFree) return; // the focused button has the key
        if (!m_shown) {
            m_shown = true;
            return;
        }
        MainManager::Instance().ClickBox(Collider(*(*Heap())[static_cast<std::size_t>(spot)]));
        return;
    case KeyAction::Back:
    case KeyAction::Find:
    case KeyAction::Disrupt:
    case KeyAction::Clear: {
        // As a press of the button, so a greyed or covered one does nothing, and an empty
        // counter asks for its advert the same way.
        const SkillButtons* panel = UIManager::Instance().InLevelSkills();
        if (!panel) return;
        using Skill = SkillButtons::Skill;
        const Skill skill = action == KeyAction::Back      ? Skill::Back
                            : action == KeyAction::Find    ? Skill::Find
                            : action == KeyAction::Disrupt ? Skill::Disrupt
                                                           : Skill::Clear;
        es.Press(panel->SkillButton(skill));
        return;
    }
    case KeyAction::None:
        return;
    }
}

void KeyboardHandle::Mark_(const std::vector<Spot>& spots) {
    const int spot = m_cursor.spot();
    const std::vector<BoxData3DPtr>* heap = Heap();
    engine::Camera* cam = engine::Camera::main();
    const bool show = m_shown && heap && cam && spot >= 0 && spot < static_cast<int>(spots.size()) &&
                      spots[static_cast<std::size_t>(spot)].free;
    engine::SceneObject* mark = m_mark.get();
    if (!show) {
        if (mark) mark->SetActive(false);
        return;
    }
    if (!mark) {
        // The ring lies on the canvas below every panel, over the heap's items.
        engine::Transform* canvas = Com ? Com->m_tranCanvas.get() : nullptr;
        if (!canvas) return;
        mark = engine::world().CreateObject("KeyboardCursor", canvas->gameObject(), true);
        mark->SetSiblingIndex(0);
        auto* image = mark->AddComponent<engine::Image>();
        image->texture = engine::resources().Load<engine::Texture>("UI/Cursor");
        image->raycastTarget = false;
        auto* rt = static_cast<engine::RectTransform*>(mark->transform());
        rt->anchorMin = glm::vec2(0.0f);
        rt->anchorMax = glm::vec2(0.0f);
        m_mark = mark;
    }
    const float scale = std::max(engine::screen().uiScale(), 1e-3f);
    const BoxData3D& item = *(*heap)[static_cast<std::size_t>(spot)];
    auto* rt = static_cast<engine::RectTransform*>(mark->transform());
    rt->anchoredPosition = spots[static_cast<std::size_t>(spot)].at / scale;
    rt->sizeDelta = ScreenSize(item, *cam) * kMarkScale / scale;
    mark->SetActive(true);
}
