#pragma once

#include <memory>

#include "engine/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// A texture drawn as it is, through a window of its coordinates (scrolling backgrounds).
class RawImage : public ComponentOf<RawImage, Graphic> {
public:
    const char* kind() const override { return "RawImage"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    Drawn<std::shared_ptr<Texture>> texture;
    // In texture coordinates, 0..1 is the whole texture.
    Drawn<Rect> uvRect{Rect{glm::vec2(0.0f), glm::vec2(1.0f)}};
};

} // namespace engine
