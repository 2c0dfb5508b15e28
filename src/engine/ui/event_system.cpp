#include "engine/ui/event_system.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool TakesHit(const SceneObject& o, glm::vec2 p) {
    if (!o.transform()->isRect()) return false;
    auto* g = o.GetComponent<Graphic>();
    if (!g || !g->raycastTarget || !g->enabled()) return false;
    return static_cast<const RectTransform*>(o.transform())->screenRect().Contains(p);
}

// Later children draw above earlier ones and above their parent, so search back to front.
SceneObject* TopmostIn(SceneObject& o, glm::vec2 p) {
    if (!o.activeSelf()) return nullptr;
    for (int i = o.childCount(); i-- > 0;)
        if (SceneObject* hit = TopmostIn(*o.child(i), p)) return hit;
    return TakesHit(o, p) ? &o : nullptr;
}

template <class T>
T* InSelfOrAncestor(SceneObject* o) {
    for (; o; o = o->parent())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

} // namespace

SceneObject* EventSystem::RaycastUI(glm::vec2 screen) const {
    const std::vector<Canvas*> canvases = Canvas::InDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        c->Refresh(); // the screen may have changed since its Update
        if (SceneObject* hit = TopmostIn(*c->gameObject(), screen)) return hit;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
    const Input& in = input();
    glm::vec2 at = in.mousePosition();
    if (fingerId >= 0)
        for (const Touch& t : in.touches())
            if (t.fingerId == fingerId) {
                at = t.position;
                break;
            }
    return RaycastUI(at) != nullptr;
}

Button* EventSystem::ButtonAt(glm::vec2 screen) const {
    return InSelfOrAncestor<Button>(RaycastUI(screen));
}

Button* EventSystem::pressedButton() const {
    return pressed_.get();
}

InputField* EventSystem::focusedField() const {
    return focused_.get();
}

void EventSystem::Focus(InputField* field) {
    if (field != focused_.get()) SceneChanges::Content();
    if (InputField* old = focused_.get()) old->focused_ = false;
    focused_ = field;
    if (field) field->focused_ = true;
}

void EventSystem::Process() {
    const Input& in = input();
    const glm::vec2 at = in.mousePosition();

    // A press or release may change how a button looks.
    if (in.GetMouseButtonDown(0) || in.GetMouseButtonUp(0)) SceneChanges::Content();
    if (in.GetMouseButtonDown(0)) {
        SceneObject* hit = RaycastUI(at);
        Button* b = InSelfOrAncestor<Button>(hit);
        pressed_ = b && b->IsInteractable() ? b : nullptr;
        InputField* f = InSelfOrAncestor<InputField>(hit);
        Focus(f && f->IsInteractable() ? f : nullptr);
    }

    Button* held = pressed_.get();
    // The pressed look follows the pointer on and off the button while it is held.
    if (held) {
        const bool over = held->IsInteractable() && ButtonAt(at) == held;
        if (over != held->pressed_) SceneChanges::Content();
        held->pressed_ = over;
    }

    if (in.GetMouseButtonUp(0)) {
        pressed_ = nullptr;
        if (held) {
            const bool over = held->pressed_;
            held->pressed_ = false;
            if (over) held->onClick.Invoke();
        }
    }

    InputField* field = focused_.get();
    if (field && !field->IsInteractable()) {
        Focus(nullptr);
        field = nullptr;
    }
    if (field) {
        if (!in.inputString().empty()) field->Append(in.inputString());
        if (in.GetKeyDown("Backspace")) field->Backspace();
        if (in.GetKeyDown("Return")) Focus(nullptr);
    }
}

} // namespace engine
