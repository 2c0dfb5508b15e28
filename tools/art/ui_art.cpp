#include "ui_art.h"

#include <array>
#include <cmath>

#include "palette.h"
#include "sdf.h"

namespace art {

using glm::vec2;
using glm::vec3;

namespace {

const vec3 kShadow(0.15f, 0.12f, 0.20f);

// A soft shadow under a shape, drawn first so the shape covers most of it.
Color DropShadow(float d, float spread, float strength) {
    const float a = strength * glm::smoothstep(spread, -spread * 0.5f, d);
    return Color(kShadow * a, a);
}

// A chunky button: a light top over a darker lip along its bottom edge, and a gloss band.
Color ButtonShader(vec2 p, float (*shape)(vec2)) {
    const float lip = 10.0f;
    Color c = DropShadow(shape(p - vec2(0.0f, -lip - 2.0f)), 6.0f, 0.28f);
    const float body = shape(p - vec2(0.0f, -lip * 0.5f));
    c = Over(c, vec3(0.62f, 0.64f, 0.70f), sdf::Fill(body));
    c = Over(c, vec3(0.80f, 0.82f, 0.87f), sdf::Fill(body + 2.0f));
    const float top = shape(p - vec2(0.0f, lip * 0.5f)) + 1.0f;
    const float t = glm::clamp(0.5f + p.y / 160.0f, 0.0f, 1.0f);
    c = Over(c, glm::mix(vec3(0.90f, 0.91f, 0.94f), kWhite, t), sdf::Fill(top));
    // The gloss: a band just inside the top edge.
    const float band = glm::smoothstep(-4.0f, -10.0f, top) * glm::smoothstep(-30.0f, -14.0f, top);
    c = Over(c, kWhite, 0.7f * band * glm::smoothstep(0.1f, 0.6f, p.y / 80.0f));
    return c;
}

float ButtonShape(vec2 p) {
    return sdf::RoundedBox(p, vec2(180.0f, 62.0f), 56.0f);
}
float RoundShape(vec2 p) {
    return sdf::Circle(p, 66.0f);
}

Color PanelShader(vec2 p) {
    Color c = DropShadow(sdf::RoundedBox(p - vec2(0.0f, -8.0f), vec2(236.0f), 48.0f), 10.0f, 0.30f);
    const float card = sdf::RoundedBox(p, vec2(236.0f), 48.0f);
    c = Over(c, vec3(0.93f, 0.80f, 0.66f), sdf::Fill(card));
    const float inner = card + 10.0f;
    const float t = glm::clamp(0.5f + p.y / 472.0f, 0.0f, 1.0f);
    c = Over(c, glm::mix(vec3(1.0f, 0.95f, 0.89f), vec3(1.0f, 0.99f, 0.96f), t), sdf::Fill(inner));
    // A fine light line along the inside of the border.
    c = Over(c, kWhite, 0.6f * sdf::Fill(std::abs(inner + 4.0f) - 1.2f));
    return c;
}

// One slot of the bar: a recessed box with a raised border.
Color SlotShader(vec2 p) {
    const float outer = sdf::RoundedBox(p, vec2(60.0f), 20.0f);
    Color c = Over(Color(0.0f), vec3(0.52f, 0.34f, 0.22f), sdf::Fill(outer));
    const float t = glm::clamp(0.5f + p.y / 120.0f, 0.0f, 1.0f);
    c = Over(c, glm::mix(vec3(0.80f, 0.60f, 0.42f), vec3(0.96f, 0.80f, 0.60f), t), sdf::Fill(outer + 2.5f));
    const float well = sdf::RoundedBox(p, vec2(50.0f), 13.0f);
    c = Over(c, vec3(0.55f, 0.37f, 0.24f), sdf::Fill(well));
    // The border shades the top of the well, as a box seen from above.
    const float shade =
        glm::smoothstep(-16.0f, 0.0f, sdf::RoundedBox(p - vec2(0.0f, -8.0f), vec2(50.0f), 13.0f));
    c = Over(c, glm::mix(vec3(0.99f, 0.93f, 0.84f), vec3(0.80f, 0.66f, 0.52f), shade),
             sdf::Fill(well + 2.0f));
    return c;
}

Color BarShader(vec2 p) {
    const vec2 half(504.0f, 86.0f);
    Color c = DropShadow(sdf::RoundedBox(p - vec2(0.0f, -6.0f), half, 44.0f), 8.0f, 0.30f);
    const float tray = sdf::RoundedBox(p, half, 44.0f);
    c = Over(c, vec3(0.42f, 0.26f, 0.17f), sdf::Fill(tray));
    const float t = glm::clamp(0.5f + p.y / 172.0f, 0.0f, 1.0f);
    c = Over(c, glm::mix(vec3(0.60f, 0.40f, 0.26f), vec3(0.76f, 0.54f, 0.36f), t), sdf::Fill(tray + 4.0f));
    // A lighter lip along the top edge.
    const float lip = glm::smoothstep(-16.0f, -6.0f, tray + 4.0f) * glm::smoothstep(0.2f, 0.8f, t);
    c = Over(c, vec3(0.92f, 0.74f, 0.54f), 0.6f * lip * sdf::Fill(tray + 4.0f));
    return c;
}

// Sky at the top, peach at the bottom, with a little ordered dither against banding.
Color BackgroundShader(vec2 p) {
    const float t = glm::clamp(0.5f - p.y / 512.0f, 0.0f, 1.0f); // 0 top, 1 bottom
    const vec3 sky(0.60f, 0.79f, 0.95f), haze(0.88f, 0.90f, 0.95f), peach(1.0f, 0.84f, 0.72f);
    vec3 c = t < 0.5f ? glm::mix(sky, haze, glm::smoothstep(0.0f, 0.5f, t))
                      : glm::mix(haze, peach, glm::smoothstep(0.5f, 1.0f, t));
    static constexpr std::array<float, 16> bayer = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    const int x = static_cast<int>(std::floor(p.x)) & 3, y = static_cast<int>(std::floor(p.y)) & 3;
    c += (bayer[static_cast<std::size_t>(y * 4 + x)] / 16.0f - 0.5f) / 255.0f;
    return Opaque(c);
}

Color ParticleShader(vec2 p) {
    const float r = glm::length(p) / 31.0f;
    const float a = std::pow(1.0f - glm::smoothstep(0.0f, 1.0f, r), 1.6f);
    return Color(kWhite * a, a);
}

// The keyboard's cursor over the heap, drawn half as large again as an item: a white band
// between dark edges around the item, clear of it, with a soft shadow outside, so that it
// shows on light and dark tiles and on the background alike.
Color CursorShader(vec2 p) {
    const vec3 dark(0.08f, 0.10f, 0.20f);
    const float band = std::abs(sdf::RoundedBox(p, vec2(81.0f), 32.0f)); // from the band's middle
    Color c = DropShadow(band - 12.0f, 4.0f, 0.45f);
    c = Over(c, dark, 0.95f * sdf::Fill(band - 12.0f));
    c = Over(c, vec3(1.0f, 0.80f, 0.16f), sdf::Fill(band - 8.5f));
    return c;
}

} // namespace

std::vector<PictureJob> UiPictures() {
    return {
        {"UI/Button", [] { return Render(384, 160, [](vec2 p) { return ButtonShader(p, ButtonShape); }); }},
        {"UI/ButtonRound",
         [] { return Render(160, 160, [](vec2 p) { return ButtonShader(p, RoundShape); }); }},
        {"UI/Panel", [] { return Render(512, 512, PanelShader); }},
        {"UI/Slot", [] { return Render(128, 128, SlotShader); }},
        {"UI/Bar", [] { return Render(1024, 192, BarShader, 2); }},
        {"UI/Background", [] { return Render(64, 512, BackgroundShader, 1); }},
        {"UI/Particle", [] { return Render(64, 64, ParticleShader); }},
        {"UI/Cursor", [] { return Render(192, 192, CursorShader); }},
    };
}

} // namespace art
