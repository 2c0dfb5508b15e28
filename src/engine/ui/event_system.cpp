#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool TakesHits(const SceneObject& o) {
    if (!o.transform()->isRect()) return false;
    auto* g = o.GetComponent<Graphic>();
    return g && g->raycastTarget && g->enabled();
}

// Later children draw above earlier ones and above their parent: depth first, parent first.
void CollectTargets(SceneObject& o, std::vector<std::pair<Rect, SceneObject*>>& out) {
    if (!o.activeSelf()) return;
    if (TakesHits(o)) out.emplace_back(static_cast<const RectTransform*>(o.transform())->screenRect(), &o);
    for (int i = 0; i < o.childCount(); ++i)
        CollectTargets(*o.child(i), out);
}

template <class T>
T* InSelfOrAncestor(SceneObject* o) {
    for (; o; o = o->parent())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

bool IsControl(const SceneObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<InputField>();
}

// A control that can be used now: on, live, not greyed out.
bool Live(const SceneObject& o) {
    if (o.destroyed() || !o.activeInHierarchy()) return false;
    if (const auto* b = o.GetComponent<Button>()) return b->IsInteractable();
    if (const auto* f = o.GetComponent<InputField>()) return f->IsInteractable();
    return false;
}

// The control a hit goes to: the nearest one on the way up from the hit object.
SceneObject* ControlOf(SceneObject* o) {
    for (; o; o = o->parent())
        if (IsControl(*o)) return o;
    return nullptr;
}

void CollectControls(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.activeSelf()) return;
    if (IsControl(o)) out.push_back(&o);
    for (int i = 0; i < o.childCount(); ++i)
        CollectControls(*o.child(i), out);
}

Rect ScreenRectOf(const SceneObject& o) {
    return static_cast<const RectTransform*>(o.transform())->screenRect();
}

bool AnyPointerPress(const Input& in) {
    return in.GetMouseButtonDown(0) || in.GetMouseButtonDown(1) || in.GetMouseButtonDown(2);
}

} // namespace

SceneObject* EventSystem::RaycastUI(glm::vec2 screen) const {
    return RaycastUI(std::span<const glm::vec2>(&screen, 1)).front();
}

std::vector<SceneObject*> EventSystem::RaycastUI(std::span<const glm::vec2> screen) const {
    // What takes hits, in drawing order with its rectangle: the topmost under a point is the
    // last that holds it.
    std::vector<std::pair<Rect, SceneObject*>> targets;
    for (Canvas* c : Canvas::InDrawOrder()) {
        c->Refresh(); // the screen may have changed since its Update
        CollectTargets(*c->gameObject(), targets);
    }
    std::vector<SceneObject*> hits(screen.size(), nullptr);
    for (std::size_t i = 0; i < screen.size(); ++i)
        for (auto it = targets.rbegin(); it != targets.rend(); ++it)
            if (it->first.Contains(screen[i])) {
                hits[i] = it->second;
                break;
            }
    return hits;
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

SceneObject* EventSystem::keyboardFocus() const {
    return keyboardFocus_.get();
}

void EventSystem::SetKeyboardFocus(SceneObject* control) {
    if (control != keyboardFocus_.get()) SceneChanges::Content();
    keyboardFocus_ = control;
    // A field has the keyboard while it has the focus; a focused button takes it from any field.
    if (control) Focus(control->GetComponent<InputField>());
}

bool EventSystem::Reachable(const SceneObject& control) const {
    if (!control.transform()->isRect()) return false;
    return ControlOf(RaycastUI(ScreenRectOf(control).center())) == &control;
}

std::vector<SceneObject*> EventSystem::FocusOrder() const {
    std::vector<SceneObject*> all;
    for (Canvas* c : Canvas::InDrawOrder()) {
        c->Refresh();
        CollectControls(*c->gameObject(), all);
    }
    std::erase_if(all, [this](SceneObject* o) { return !Live(*o) || !Reachable(*o); });

    struct Placed {
        SceneObject* control;
        Rect rect;
    };
    std::vector<Placed> placed;
    for (SceneObject* o : all)
        placed.push_back({o, ScreenRectOf(*o)});
    // Top edges first; a control whose middle lies within the height of the first of a row
    // belongs to that row, whatever its own height.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.max().y > b.rect.max().y; });
    std::vector<SceneObject*> order;
    for (std::size_t row = 0; row < placed.size();) {
        const Rect& first = placed[row].rect;
        std::size_t end = row + 1;
        while (end < placed.size() && placed[end].rect.center().y >= first.min.y)
            ++end;
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(row),
                         placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.rect.min.x < b.rect.min.x; });
        for (std::size_t i = row; i < end; ++i)
            order.push_back(placed[i].control);
        row = end;
    }
    return order;
}

bool EventSystem::Press(Button* button) {
    if (!button || !button->IsInteractable() || !Reachable(*button->gameObject())) return false;
    SceneChanges::Content();
    button->onClick.Invoke();
    return true;
}

void EventSystem::StepFocus(bool back) {
    const std::vector<SceneObject*> order = FocusOrder();
    if (order.empty()) {
        SetKeyboardFocus(nullptr);
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    // A field clicked into counts as the focus the step starts from.
    SceneObject* from = keyboardFocus_.get();
    if (!from && focused_) from = focused_->gameObject();
    const auto it = std::find(order.begin(), order.end(), from);
    std::ptrdiff_t next;
    if (it == order.end())
        next = back ? n - 1 : 0; // from nowhere: the first, or the last going back
    else
        next = ((it - order.begin()) + (back ? n - 1 : 1)) % n;
    SetKeyboardFocus(order[static_cast<std::size_t>(next)]);
}

void EventSystem::ProcessKeyboardFocus() {
    const Input& in = input();
    SceneObject* current = keyboardFocus_.get();
    // The focus goes with its control: closed, greyed out, covered, or a field that gave the
    // keyboard back.
    if (current) {
        const InputField* field = current->GetComponent<InputField>();
        if (!Live(*current) || !Reachable(*current) || (field && !field->isFocused())) {
            SetKeyboardFocus(nullptr);
            current = nullptr;
        }
    }
    if (in.GetKeyDown("Tab")) {
        StepFocus(in.GetKey("LeftShift") || in.GetKey("RightShift"));
        return;
    }
    // A focused field takes Space and Return as typing: it has no button to press.
    if (current && (in.GetKeyDown("Return") || in.GetKeyDown("Space")))
        Press(current->GetComponent<Button>());
}

void EventSystem::Process() {
    const Input& in = input();
    const glm::vec2 at = in.mousePosition();

    if (AnyPointerPress(in)) SetKeyboardFocus(nullptr);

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
    ProcessKeyboardFocus();
}

} // namespace engine
