/*
 * Loads a texture and the part of it to show, on top of the common graphic settings.
 */
#include "engine/ui/raw_image.h"

#include "engine/json_util.h"
#include "engine/ui/ui_json.h"

namespace engine {

void RawImage::Configure(const nlohmann::json& j, const PathResolver& paths) {
    Graphic::Configure(j, paths);
    texture = ui_json::TextureAt(j, "texture", texture);
    // The four numbers are the minimum x and y, then width and height.
    const glm::vec4 uv = json_util::Vec4(j, "uvRect", glm::vec4(uvRect->min, uvRect->size));
    uvRect = Rect{glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w)};
}

} // namespace engine
