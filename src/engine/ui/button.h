#pragma once

#include "engine/behaviour.h"
#include "engine/drawn.h"
#include "engine/ui/child_ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

class EventSystem;

// A control that is clicked by pressing and releasing the pointer over it. The event
// system finds it from the graphic that was hit, on its own object or an ancestor's.
class Button : public ComponentOf<Button, Behaviour> {
public:
    Button() = default;
    // Listeners belong to whoever added them, so a copy starts with none.
    Button(const Button& other);

    const char* kind() const override { return "Button"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;
    void OnDisable() override { pressed_ = false; }

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Held down with the pointer still over it: the back end draws the pressed look.
    bool pressed() const { return pressed_; }

    // The graphic that shows the button's state; the one on its own object unless set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g) { target_.Set(g); }

    Drawn<bool> interactable = true;
    UiEvent<> onClick;

private:
    friend class EventSystem;
    bool pressed_ = false;
    ChildRef<Graphic> target_;
};

} // namespace engine
