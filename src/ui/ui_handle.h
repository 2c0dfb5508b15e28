#pragma once

#include <cstdint>

#include "engine/behaviour.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

// UIHandle: buttons of a test scene that open each kind of advert, and the placement of the
// in-layout one from the box that marks it.
class UIHandle : public engine::ComponentOf<UIHandle, engine::Behaviour> {
public:
    const char* kind() const override { return "UIHandle"; }
    void Configure(const nlohmann::json& j, const engine::PathResolver& paths) override;

    void CallBanner();
    void CallNativeBanner();
    void CallInters();
    void CallNativeInters();
    void OpenAD();
    void OpenExpress();

    engine::Ref<engine::Text> txt; // not used
    engine::Ref<engine::RectTransform> adBox;
    // Thousandths of the screen: size of the box, and its pivot from the left and from the top.
    std::int32_t percentWidth = 0;
    std::int32_t percentHeight = 0;
    std::int32_t percentLeft = 0;
    std::int32_t percentTop = 0;

private:
    // False, with a warning, when there is no box to measure.
    bool Calculation_();
};
