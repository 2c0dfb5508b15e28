/*
 * Keeps a number within a range and shows it by stretching a fill rectangle. Changes pass through
 * SetValue, which clamps, moves the fill and then tells the listeners, so a listener already finds
 * the fill in its new place.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/json_util.h"

namespace engine {

Slider::Slider(const Slider& other)
    : ComponentOf(other), minValue(other.minValue), maxValue(other.maxValue),
      wholeNumbers(other.wholeNumbers), value_(other.value_), fill_(other.fill_.CopyFor(other.gameObject())) {
}

void Slider::Configure(const nlohmann::json& j, const PathResolver& paths) {
    minValue = json_util::Float(j, "minValue", minValue);
    maxValue = json_util::Float(j, "maxValue", maxValue);
    wholeNumbers = json_util::Bool(j, "wholeNumbers", wholeNumbers);
    // Read after the range and wholeNumbers, because Clamp uses all three.
    value_ = Clamp(json_util::Float(j, "value", value_));
    if (std::string path = json_util::String(j, "fillRect"); !path.empty()) {
        SceneObject* o = paths.Resolve(path);
        Transform* t = o ? o->transform() : nullptr;
        fill_.Set(t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr);
    }
}

float Slider::Clamp(float v) const {
    // std::clamp needs ordered bounds, so a reversed range is sorted here. normalizedValue() keeps
    // its direction: from 10 to 0, a value of 7.5 is 0.25.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    // Clamped again on reading, since the range fields are public and may have changed after
    // value_ was stored.
    return Clamp(value_);
}

void Slider::SetValue(float v) {
    const float before = value();
    value_ = Clamp(v);
    UpdateFill();
    // Compared after clamping: asking for 5 when a 0 to 1 slider stands at 1 notifies nobody.
    if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0.0f;
    return (value() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::SetFillRect(RectTransform* rt) {
    fill_.Set(rt);
    UpdateFill();
}

void Slider::UpdateFill() {
    if (RectTransform* fill = fillRect()) {
        fill->anchorMin = glm::vec2(0.0f);
        // In a range of 0 to 10, a value of 4 puts the right anchor at 0.4 of the parent's width.
        fill->anchorMax = glm::vec2(normalizedValue(), 1.0f);
    }
}

} // namespace engine
