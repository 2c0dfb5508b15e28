#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {

class SceneObject;
class Button;

// Routes pointer presses to the UI: finds what the pointer is over and clicks buttons that
// are pressed and released over the same button. Runs after the behaviours' Update.
class EventSystem {
public:
    // Frame step 3, after Update.
    void Process();
    // Whether the pointer (or the touch with this finger id; -1 for the mouse) is over a UI
    // element that takes pointer hits.
    bool IsPointerOverGameObject(int fingerId = -1) const;
    // The topmost UI object under a screen point that takes pointer hits, or null.
    SceneObject* RaycastUI(glm::vec2 screen) const;

private:
    Ref<Button> pressed_;
};

} // namespace engine
