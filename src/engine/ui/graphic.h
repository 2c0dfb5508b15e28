#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"
#include "engine/drawn.h"

namespace engine {

class RectTransform;

// Something the UI draws in its object's rectangle. A behaviour, so that switching it off
// hides it and stops it taking pointer hits without touching the object.
class Graphic : public Behaviour {
public:
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    RectTransform* rectTransform() const;

    Drawn<glm::vec4> color{glm::vec4(1.0f)};
    // Whether pointer hits stop here; off for decorations over buttons.
    bool raycastTarget = true;
    // Whether a disabled button above greys it out with the rest of the button; off for a note
    // that says why the button cannot be pressed, which must stay readable.
    Drawn<bool> fadesWithButton = true;
};

} // namespace engine
