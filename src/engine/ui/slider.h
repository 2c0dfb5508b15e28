#pragma once

#include "engine/behaviour.h"
#include "engine/ui/child_ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A value in a range shown by a fill rectangle that grows from the left (loading and
// progress bars). The fill's anchors follow the value.
class Slider : public ComponentOf<Slider, Behaviour> {
public:
    Slider() = default;
    // Listeners belong to whoever added them, so a copy starts with none.
    Slider(const Slider& other);

    const char* kind() const override { return "Slider"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;
    // The fill's own layout is read after this component's, so it is placed on waking.
    void Awake() override { UpdateFill(); }
    // Catches changes of the range made directly.
    void Update() override { UpdateFill(); }

    // Always within the range, and whole when wholeNumbers is set.
    float value() const;
    void SetValue(float v);
    // The value as a fraction of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    RectTransform* fillRect() const { return fill_.Get(gameObject()); }
    void SetFillRect(RectTransform* rt);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

private:
    float Clamp(float v) const;
    void UpdateFill();

    float value_ = 0.0f;
    ChildRef<RectTransform> fill_;
};

} // namespace engine
