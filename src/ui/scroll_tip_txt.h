#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/tween.h"
#include "engine/ui/child_ref.h"

namespace engine {
class Text;
} // namespace engine

// ScrollTipTxt: a ticker line of a made-up cash-out that, each time its object wakes, scrolls to
// `endPos` and goes back to the object pool "tip" that spawned it. No scene carries it: this
// game pays no money out, so the line would not be true.
class ScrollTipTxt : public engine::ComponentOf<ScrollTipTxt, engine::Behaviour> {
public:
    static constexpr const char* kPool = "tip";
    static constexpr float kScrollSeconds = 6.0f;

    ScrollTipTxt() = default;
    ScrollTipTxt(const ScrollTipTxt& other);

    const char* kind() const override { return "ScrollTipTxt"; }
    void Configure(const nlohmann::json& j, const engine::PathResolver& paths) override;
    void OnEnable() override;
    void OnDisable() override;

    // The line for a player id and an amount.
    static std::string Line(int id, std::int32_t amount);

    engine::ChildRef<engine::Text> selfTxt; // unset: the text on its own object
    engine::Ref<engine::Transform> endPos;
    std::vector<std::int32_t> count{150, 200, 300};

private:
    engine::Tween move_;
};
