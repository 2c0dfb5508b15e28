#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/drawn.h"

namespace engine {

class RectTransform;

// The root of a UI tree. It keeps its rectangle over the whole screen: laid out in
// reference units (1080 wide, as tall as the screen's aspect asks) and scaled by width, so
// world space below it is screen pixels with the origin at the bottom left.
class Canvas : public ComponentOf<Canvas, Behaviour> {
public:
    static constexpr float kReferenceWidth = 1080.0f;

    const char* kind() const override { return "Canvas"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    RectTransform* rectTransform() const;
    float scaleFactor() const;
    // Fits the rectangle to the current screen. Cheap, so readers of the layout call it
    // rather than wait for the next Update after a resize.
    void Refresh();

    void Awake() override;
    void Update() override { Refresh(); }

    // The active canvases in drawing order: by sort order, then by scene order. A canvas
    // below another is drawn as part of it.
    static std::vector<Canvas*> InDrawOrder();

    // Canvases with a higher order draw later, above the others.
    Drawn<int> sortOrder = 0;
};

} // namespace engine
