#include "engine/backends/gles3/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <optional>
#include <vector>

#include "engine/backends/gles3/text_cache.h"
#include "engine/backends/gles3/text_layout.h"
#include "engine/backends/gles3/texture_cache.h"
#include "engine/backends/gles3/ui_batch.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::gles3 {
namespace {

// How much darker a button's graphic is while it is held down.
constexpr float kPressedShade = 0.78f;
// A button that cannot be pressed, with all it holds, is drawn grey and faded.
constexpr float kDisabledGrey = 0.55f;
constexpr float kDisabledAlpha = 0.7f;

// The keyboard focus ring, in reference pixels: its gap from the control, its dark edges and
// its white band; and its colours, premultiplied. Dark and white together stand out on any
// background.
constexpr float kRingGap = 7.0f;
constexpr float kRingEdge = 3.5f;
constexpr float kRingBand = 9.0f;
const glm::vec4 kRingDark(0.08f * 0.95f, 0.10f * 0.95f, 0.20f * 0.95f, 0.95f);
const glm::vec4 kRingBright(1.0f, 0.80f, 0.16f, 1.0f);
constexpr int kRingCornerSteps = 10;

// A rectangle in an object's own space and the matrix that puts it on the screen.
struct Placed {
    Rect rect;
    glm::mat4 toScreen;

    // A point given as fractions of the rectangle.
    glm::vec2 At(glm::vec2 f) const {
        const glm::vec2 local = rect.min + f * rect.size;
        return glm::vec2(toScreen * glm::vec4(local, 0.0f, 1.0f));
    }
};

// Emits the part [f0, f1] of the rectangle (fractions), with texture coordinates taken
// from the same part of `uv` (a window of the picture, origin at its bottom left).
void EmitPart(UiBatch& batch, GLuint texture, const Placed& p, glm::vec2 f0, glm::vec2 f1, const Rect& uv,
              const glm::vec4& color) {
    const glm::vec2 corners[4] = {p.At(f0), p.At({f1.x, f0.y}), p.At(f1), p.At({f0.x, f1.y})};
    auto tc = [&](glm::vec2 f) {
        const glm::vec2 up = uv.min + f * uv.size;
        return glm::vec2(up.x, 1.0f - up.y); // texture rows run top down
    };
    const glm::vec2 uvs[4] = {tc(f0), tc({f1.x, f0.y}), tc(f1), tc({f0.x, f1.y})};
    const bool repeat = uv.min.x < 0.0f || uv.min.y < 0.0f || uv.max().x > 1.0f || uv.max().y > 1.0f;
    batch.Quad(texture, repeat, corners, uvs, color);
}

// A clockwise or counter-clockwise sweep of `amount` turns around the centre, as a fan.
void EmitRadial(UiBatch& batch, GLuint texture, const Placed& p, float amount, int origin, bool clockwise,
                const glm::vec4& color) {
    static constexpr float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f}; // bottom, right, top, left
    const float start = kOriginAngle[std::clamp(origin, 0, 3)];
    const float sign = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    // The rectangle's corners lie on the edges of the fan, so its triangles are exact.
    std::vector<float> steps{0.0f};
    for (int k = 0; k < 4; ++k) {
        const float s = std::fmod(((45.0f + 90.0f * static_cast<float>(k)) - start) * sign + 720.0f, 360.0f);
        if (s > 0.0f && s < sweep) steps.push_back(s);
    }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());
    auto vertex = [&](glm::vec2 f) { return UiVertex{p.At(f), glm::vec2(f.x, 1.0f - f.y), color}; };
    auto edge = [&](float s) {
        const float a = glm::radians(start + sign * s);
        const glm::vec2 d(std::cos(a), std::sin(a));
        return glm::vec2(0.5f) + 0.5f * d / std::max(std::abs(d.x), std::abs(d.y));
    };
    const UiVertex centre = vertex(glm::vec2(0.5f));
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        batch.Triangle(texture, false, centre, vertex(edge(steps[i])), vertex(edge(steps[i + 1])));
}

glm::vec4 Premultiplied(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return glm::vec4(glm::vec3(c) * c.w, c.w);
}

std::optional<Placed> PlacementOf(const Graphic& g) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) return std::nullopt;
    return Placed{rt->rect(), rt->localToWorld()};
}

// The outline of a rounded rectangle grown by `grow` pixels (inwards when negative), as a
// closed run of points starting at the bottom right corner's lower end.
std::vector<glm::vec2> RoundedOutline(const Rect& r, float radius, float grow) {
    std::vector<glm::vec2> points;
    points.reserve(4 * (kRingCornerSteps + 1));
    const glm::vec2 inner0 = r.min + radius, inner1 = r.max() - radius;
    const glm::vec2 centres[4] = {{inner1.x, inner0.y}, inner1, {inner0.x, inner1.y}, inner0};
    const float bend = std::max(radius + grow, 0.0f);
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kRingCornerSteps; ++i) {
            const float a = glm::half_pi<float>() *
                            (static_cast<float>(corner) - 1.0f + static_cast<float>(i) / kRingCornerSteps);
            points.push_back(centres[corner] + bend * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    return points;
}

} // namespace

void UiPainter::Paint(const DrawList& list, std::int64_t frame) {
    frame_ = frame;
    pressed_ = nullptr;
    if (const Button* b = engine().eventSystem().pressedButton(); b && b->pressed())
        pressed_ = b->targetGraphic();
    using Kind = DrawList::UiEntry::Kind;
    for (const DrawList::UiEntry& e : list.ui()) {
        if (!e.graphic->enabled()) continue;
        disabled_ = list.Greyed(e);
        switch (e.kind) {
        case Kind::Image:
            PaintImage(static_cast<const Image&>(*e.graphic));
            break;
        case Kind::RawImage:
            PaintRawImage(static_cast<const RawImage&>(*e.graphic));
            break;
        case Kind::Text:
            PaintText(static_cast<const Text&>(*e.graphic));
            break;
        }
    }
    if (const SceneObject* focus = engine().eventSystem().keyboardFocus();
        focus && focus->transform()->isRect())
        PaintFocusRing(static_cast<const RectTransform*>(focus->transform())->screenRect());
}

void UiPainter::PaintFocusRing(const Rect& control) {
    const float scale = std::max(screen().uiScale(), 0.25f);
    const float gap = kRingGap * scale, edge = kRingEdge * scale, band = kRingBand * scale;
    Rect r = control;
    r.min -= gap;
    r.size += 2.0f * gap;
    // Round controls get a round ring; the game's wide buttons have softer corners.
    const float shortSide = std::min(r.size.x, r.size.y);
    const bool squarish = std::max(r.size.x, r.size.y) < shortSide * 1.15f;
    const float radius = shortSide * (squarish ? 0.5f : 0.3f);
    // From the inside out, each with its colour; a pixel of fade at the very inside and
    // outside, and between the dark and the bright, keeps the edges smooth.
    const glm::vec4 none(0.0f);
    const std::pair<float, glm::vec4> stops[] = {
        {-1.0f, none},
        {0.0f, kRingDark},
        {edge, kRingDark},
        {edge + 1.0f, kRingBright},
        {edge + band, kRingBright},
        {edge + band + 1.0f, kRingDark},
        {2.0f * edge + band + 1.0f, kRingDark},
        {2.0f * edge + band + 2.0f, none},
    };
    const GLuint white = textures_.Get(nullptr);
    std::vector<glm::vec2> inner = RoundedOutline(r, radius, stops[0].first);
    for (std::size_t s = 1; s < std::size(stops); ++s) {
        std::vector<glm::vec2> outer = RoundedOutline(r, radius, stops[s].first);
        const glm::vec4 ci = stops[s - 1].second, co = stops[s].second;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const std::size_t j = (i + 1) % inner.size();
            const UiVertex a{inner[i], glm::vec2(0.5f), ci}, b{outer[i], glm::vec2(0.5f), co};
            const UiVertex c{outer[j], glm::vec2(0.5f), co}, d{inner[j], glm::vec2(0.5f), ci};
            batch_.Triangle(white, false, a, b, c);
            batch_.Triangle(white, false, a, c, d);
        }
        inner = std::move(outer);
    }
}

glm::vec4 UiPainter::ColorOf(const Graphic& g) const {
    glm::vec4 tint = g.color;
    if (&g == pressed_) tint = glm::vec4(glm::vec3(tint) * kPressedShade, tint.w);
    if (disabled_) {
        const float grey = glm::dot(glm::vec3(tint), glm::vec3(0.3f, 0.59f, 0.11f));
        tint = glm::vec4(glm::mix(glm::vec3(grey), glm::vec3(tint), 0.25f) * kDisabledGrey + 0.25f,
                         tint.w * kDisabledAlpha);
    }
    return Premultiplied(tint);
}

void UiPainter::PaintImage(const Image& image) {
    std::optional<Placed> p = PlacementOf(image);
    if (!p) return;
    const glm::vec4 color = ColorOf(image);
    if (color.w <= 0.0f) return;
    const GLuint texture = textures_.Get(image.texture.get());
    if (image.preserveAspect && image.texture && image.texture->width > 0 && image.texture->height > 0) {
        // The largest box of the picture's shape that fits, centred.
        const float aspect =
            static_cast<float>(image.texture->width) / static_cast<float>(image.texture->height);
        glm::vec2 size = p->rect.size;
        if (size.x > size.y * aspect)
            size.x = size.y * aspect;
        else
            size.y = size.x / aspect;
        p->rect.min += (p->rect.size - size) * 0.5f;
        p->rect.size = size;
    }
    const Rect whole{glm::vec2(0.0f), glm::vec2(1.0f)};
    if (image.type != Image::Type::Filled || image.fillMethod == Image::FillMethod::None) {
        EmitPart(batch_, texture, *p, glm::vec2(0.0f), glm::vec2(1.0f), whole, color);
        return;
    }
    const float f = image.fillAmount();
    if (f <= 0.0f) return;
    switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
    case Image::FillMethod::Vertical: {
        const int axis = image.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
        glm::vec2 f0(0.0f), f1(1.0f);
        if (image.fillOrigin == 0)
            f1[axis] = f;
        else
            f0[axis] = 1.0f - f;
        EmitPart(batch_, texture, *p, f0, f1, Rect{f0, f1 - f0}, color);
        break;
    }
    case Image::FillMethod::Radial360:
        if (f >= 1.0f)
            EmitPart(batch_, texture, *p, glm::vec2(0.0f), glm::vec2(1.0f), whole, color);
        else
            EmitRadial(batch_, texture, *p, f, image.fillOrigin, image.fillClockwise, color);
        break;
    case Image::FillMethod::None:
        break;
    }
}

void UiPainter::PaintRawImage(const RawImage& image) {
    std::optional<Placed> p = PlacementOf(image);
    if (!p) return;
    const glm::vec4 color = ColorOf(image);
    if (color.w <= 0.0f) return;
    EmitPart(batch_, textures_.Get(image.texture.get()), *p, glm::vec2(0.0f), glm::vec2(1.0f), image.uvRect,
             color);
}

void UiPainter::PaintText(const Text& text) {
    std::optional<Placed> p = PlacementOf(text);
    if (!p || text.text->empty()) return;
    const glm::vec4 color = ColorOf(text);
    if (color.w <= 0.0f) return;

    // Laid out at the canvas's scale; a label that is scaled further (a pop) stretches.
    const float scale = std::max(screen().uiScale(), 1e-3f);
    const int column = static_cast<int>(*text.alignment) % 3; // left, centre, right
    const int row = static_cast<int>(*text.alignment) / 3;    // upper, middle, lower
    const LabelBox box = LabelBoxOf(text, p->rect.size, scale);
    const int wrap = box.width;
    const int pixels = text.bestFit ? texts_.FitPixels(text.text, box.pixels, box.minPixels, text.bold,
                                                       box.width, box.height, text.lineSpacing, frame_)
                                    : box.pixels;
    const TextCache::Block* block = texts_.Get(
        text.text, pixels, text.bold, wrap, static_cast<TextCache::Align>(column), text.lineSpacing, frame_);
    if (!block) return;

    const glm::vec2 size =
        glm::vec2(static_cast<float>(block->width), static_cast<float>(block->height)) / scale;
    const Rect& r = p->rect;
    glm::vec2 min;
    min.x = column == 0 ? r.min.x : column == 1 ? r.center().x - size.x * 0.5f : r.max().x - size.x;
    min.y = row == 0 ? r.max().y - size.y : row == 1 ? r.center().y - size.y * 0.5f : r.min.y;
    glm::vec2 corners[4];
    const glm::mat4& m = p->toScreen;
    const bool upright = std::abs(m[0][1]) < 1e-4f && std::abs(m[1][0]) < 1e-4f &&
                         std::abs(m[0][0] - scale) < 1e-3f && std::abs(m[1][1] - scale) < 1e-3f;
    if (upright) {
        // On whole pixels, one texel to one pixel, so small text stays sharp.
        const glm::vec2 at = glm::round(glm::vec2(m * glm::vec4(min, 0.0f, 1.0f)));
        const glm::vec2 px(static_cast<float>(block->width), static_cast<float>(block->height));
        corners[0] = at;
        corners[1] = at + glm::vec2(px.x, 0.0f);
        corners[2] = at + px;
        corners[3] = at + glm::vec2(0.0f, px.y);
    } else {
        const glm::vec2 local[4] = {min, min + glm::vec2(size.x, 0.0f), min + size,
                                    min + glm::vec2(0.0f, size.y)};
        for (int i = 0; i < 4; ++i)
            corners[i] = glm::vec2(m * glm::vec4(local[i], 0.0f, 1.0f));
    }
    const glm::vec2 uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    batch_.Quad(block->texture, false, corners, uvs, color);
}

} // namespace engine::gles3
