/*
 * Reads a graphic's shared settings from JSON, passing each current value as the fallback, and
 * finds its rectangle.
 */
#include "engine/ui/graphic.h"

#include "engine/json_util.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Configure(const nlohmann::json& j, const PathResolver&) {
    color = json_util::Vec4(j, "color", color);
    raycastTarget = json_util::Bool(j, "raycastTarget", raycastTarget);
    fadesWithButton = json_util::Bool(j, "fadesWithButton", fadesWithButton);
    SetEnabled(json_util::Bool(j, "enabled", enabled()));
}

// The isRect() check makes the static_cast valid; null without a rect transform.
RectTransform* Graphic::rectTransform() const {
    Transform* t = transform();
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}

} // namespace engine
