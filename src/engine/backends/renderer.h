#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/screen.h"

namespace engine {

class Engine;

// A rectangle in pixels, origin at the bottom left (GL's convention).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest rectangle of the game's shape in a drawable of `width` x `height` pixels,
// centred: the part a window shows the game in, the rest being letterbox.
inline Viewport FitViewport(int width, int height) {
    constexpr double kAspect = static_cast<double>(Screen::kReferenceWidth) / Screen::kReferenceHeight;
    Viewport v;
    if (width <= 0 || height <= 0) return v;
    if (width > height * kAspect) {
        v.height = height;
        v.width = std::max(1, static_cast<int>(std::lround(height * kAspect)));
    } else {
        v.width = width;
        v.height = std::max(1, static_cast<int>(std::lround(width / kAspect)));
    }
    v.x = (width - v.width) / 2;
    v.y = (height - v.height) / 2;
    return v;
}

// The surface a frame goes to: the whole drawable, and the part of it the game shows in
// (the rest is letterbox).
struct RenderTarget {
    int width = 0;
    int height = 0;
    Viewport viewport;
    // The surface still holds the last frame drawn when the next one begins (the platform
    // asked for that), so a frame need only redraw the pixels that changed.
    bool keepsPicture = false;

    bool operator==(const RenderTarget& o) const {
        return width == o.width && height == o.height && viewport.x == o.viewport.x &&
               viewport.y == o.viewport.y && viewport.width == o.viewport.width &&
               viewport.height == o.viewport.height && keepsPicture == o.keepsPicture;
    }
};

// How much of a frame to draw.
enum class Redraw {
    IfChanged, // nothing when it would look like the last one; else what changed
    Always,    // what changed, and a frame even when nothing did (the picture is read back)
    Whole,     // every pixel (the surface lost its picture, or a figure wants full frames)
};

// Draws a frame into whatever surface the platform made current. The platform owns the
// window and the context; a renderer only draws, so either side can be replaced alone.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;
    // Frame step 6: the scene through the main camera, then the UI. Returns false when the
    // frame would look exactly like the last one drawn to the same target and `redraw` is
    // IfChanged; nothing is drawn then, and the platform keeps showing the last one.
    virtual bool Draw(Engine& engine, const RenderTarget& target, Redraw redraw) = 0;
    // Frames so far that painted every pixel, and those that painted only what changed.
    virtual long long wholeFrames() const { return 0; }
    virtual long long partialFrames() const { return 0; }
    // The viewport's pixels as RGBA, top row first.
    virtual bool ReadPixels(const Viewport& viewport, std::vector<std::uint8_t>& rgba) = 0;
    // Draw calls of the last frame that was drawn.
    virtual int drawCalls() const = 0;
};

} // namespace engine
