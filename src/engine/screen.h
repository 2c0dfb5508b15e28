#pragma once

namespace engine {

enum class ScreenOrientation { Portrait, Landscape, AutoRotation };

// The drawable size in pixels. The reference layout is 1080 x 2248 in portrait.
struct Screen {
    int width = 1080;
    int height = 2248;
    float dpi = 160.0f;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 2248.0f;
    // Canvas scale: the UI is laid out in reference units and scaled by width.
    float uiScale() const { return static_cast<float>(width) / kReferenceWidth; }
};

} // namespace engine
