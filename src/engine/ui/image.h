#pragma once

#include <memory>

#include "engine/resources.h"
#include "engine/ui/graphic.h"

namespace engine {

// A picture stretched over its rectangle, or, when filled, a part of it (progress bars,
// cool-down rings).
class Image : public ComponentOf<Image, Graphic> {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    const char* kind() const override { return "Image"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // Sizes the rectangle to the texture's pixels.
    void SetNativeSize();

    Drawn<std::shared_ptr<Texture>> texture;
    Drawn<Type> type = Type::Simple;
    Drawn<FillMethod> fillMethod = FillMethod::Horizontal;
    // Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    Drawn<int> fillOrigin = 0;
    Drawn<bool> fillClockwise = true;
    Drawn<bool> preserveAspect = false;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
