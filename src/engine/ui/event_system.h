#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {

class SceneObject;
class Button;
class InputField;

// Routes the pointer and the keyboard to the UI: finds what the pointer is over, clicks
// buttons that are pressed and released over the same button, and feeds typed text to the
// input field that was clicked last.
class EventSystem {
public:
    // Frame step 3, after Update.
    void Process();
    // Whether the pointer (or the touch with this finger id; -1 for the mouse) is over a UI
    // element that takes pointer hits.
    bool IsPointerOverGameObject(int fingerId = -1) const;
    // The topmost UI object under a screen point that takes pointer hits, or null.
    SceneObject* RaycastUI(glm::vec2 screen) const;

    // The button held down by the pointer, if any.
    Button* pressedButton() const;
    InputField* focusedField() const;
    // Gives the keyboard to a field (null: to none).
    void Focus(InputField* field);

private:
    Button* ButtonAt(glm::vec2 screen) const;

    Ref<Button> pressed_;
    Ref<InputField> focused_;
};

} // namespace engine
