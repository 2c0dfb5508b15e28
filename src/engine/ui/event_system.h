#pragma once

#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/object.h"

namespace engine {

class SceneObject;
class Button;
class InputField;

// Routes the pointer and the keyboard to the UI: finds what the pointer is over, clicks
// buttons that are pressed and released over the same button, and feeds typed text to the
// input field that was clicked last.
//
// The keyboard has a focus of its own over the controls (buttons and text fields): Tab and
// Shift+Tab step it through the ones a click could reach now, in reading order; Return or Space
// presses a focused button, and a focused text field has the keyboard. A pointer press hides
// the focus until the next Tab.
class EventSystem {
public:
    // Frame step 3, after Update.
    void Process();
    // Whether the pointer (or the touch with this finger id; -1 for the mouse) is over a UI
    // element that takes pointer hits.
    bool IsPointerOverGameObject(int fingerId = -1) const;
    // The topmost UI object under a screen point that takes pointer hits, or null.
    SceneObject* RaycastUI(glm::vec2 screen) const;
    // The same for many points, looking for the canvases once.
    std::vector<SceneObject*> RaycastUI(std::span<const glm::vec2> screen) const;

    // The button held down by the pointer, if any.
    Button* pressedButton() const;
    InputField* focusedField() const;
    // Gives the keyboard to a field (null: to none).
    void Focus(InputField* field);

    // The control the keyboard focus is on, or null while it is hidden.
    SceneObject* keyboardFocus() const;
    // Puts the keyboard focus on a button or a text field (null hides it). A field gets the
    // keyboard with it, and any other field loses it.
    void SetKeyboardFocus(SceneObject* control);
    // The live buttons and text fields a click at their centre would reach now, in reading
    // order: rows from the top, each row from the left.
    std::vector<SceneObject*> FocusOrder() const;
    // Whether a click at the centre of the control would land on it, not on something above.
    bool Reachable(const SceneObject& control) const;
    // Presses a button as a click on it would: only a live one that a click could reach.
    bool Press(Button* button);

private:
    Button* ButtonAt(glm::vec2 screen) const;
    void ProcessKeyboardFocus();
    void StepFocus(bool back);

    Ref<Button> pressed_;
    Ref<InputField> focused_;
    Ref<SceneObject> keyboardFocus_;
};

} // namespace engine
