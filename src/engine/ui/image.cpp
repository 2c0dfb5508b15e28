/*
 * Loads how a picture is shown and filled, and keeps the fill amount within 0 to 1. Configure runs
 * the base settings first and passes the fill through SetFillAmount, so loaded values obey the
 * same range as values set by code.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/json_util.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_json.h"

namespace engine {

void Image::Configure(const nlohmann::json& j, const PathResolver& paths) {
    Graphic::Configure(j, paths);
    texture = ui_json::TextureAt(j, "texture", texture);
    type = ui_json::Enum(j, "imageType", {{"Simple", Type::Simple}, {"Filled", Type::Filled}}, *type);
    fillMethod = ui_json::Enum(j, "fillMethod",
                               {{"None", FillMethod::None},
                                {"Horizontal", FillMethod::Horizontal},
                                {"Vertical", FillMethod::Vertical},
                                {"Radial360", FillMethod::Radial360}},
                               *fillMethod);
    fillOrigin = json_util::Int(j, "fillOrigin", fillOrigin);
    fillClockwise = json_util::Bool(j, "fillClockwise", fillClockwise);
    preserveAspect = json_util::Bool(j, "preserveAspect", preserveAspect);
    SetFillAmount(json_util::Float(j, "fillAmount", fillAmount_));
}

void Image::SetFillAmount(float amount) {
    const float f = std::clamp(amount, 0.0f, 1.0f);
    // Compared after clamping: setting 1.3 on a full image gives 1 again and reports no change.
    if (f != fillAmount_) SceneChanges::Content();
    fillAmount_ = f;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    // Bringing the anchors together stops the rectangle stretching between them, so the size set
    // next is the texture's own. The upper anchor moves to the lower one.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = glm::vec2(static_cast<float>(texture->width), static_cast<float>(texture->height));
}

} // namespace engine
