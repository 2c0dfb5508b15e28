#pragma once

#include <glm/glm.hpp>

#include "engine/drawn.h"
#include "engine/scene_object.h"

namespace engine {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

// The transform of a UI object: a rectangle placed by anchors in its parent's rectangle.
// Under a canvas, world space is screen pixels with the origin at the bottom left.
class RectTransform : public Transform {
public:
    const char* kind() const override { return "RectTransform"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectTransform>(*this); }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;
    bool isRect() const override { return true; }

    glm::vec3 localPosition() const override;
    void SetLocalPosition(const glm::vec3& p) override;

    Drawn<glm::vec2> anchorMin{glm::vec2(0.5f)};
    Drawn<glm::vec2> anchorMax{glm::vec2(0.5f)};
    Drawn<glm::vec2> pivot{glm::vec2(0.5f)};
    Drawn<glm::vec2> anchoredPosition{glm::vec2(0.0f)};
    Drawn<glm::vec2> sizeDelta{glm::vec2(100.0f)};

    // The rectangle in its own space, relative to the pivot.
    Rect rect() const;
    // The rectangle on the screen, in pixels; under a rotation, the box around it.
    Rect screenRect() const;

private:
    const RectTransform* parentRect() const;
    glm::vec2 anchorReference() const;
};

} // namespace engine
