#include "tile_art.h"

#include <glm/gtc/constants.hpp>

#include "palette.h"
#include "sdf.h"

namespace art {

using glm::vec2;
using glm::vec3;

namespace {

const vec2 kLight = glm::normalize(vec2(-0.6f, 0.8f)); // light comes from the upper left

constexpr float kBodyHalf = 124.0f;
constexpr float kBodyRadius = 44.0f;
constexpr vec2 kFaceCentre(0.0f, 5.0f); // the rim is thicker below: the tile has depth
constexpr vec2 kFaceHalf(99.0f, 96.0f);
constexpr float kFaceRadius = 30.0f;
constexpr float kSymbolRadius = 80.0f;
constexpr float kOutline = 9.0f;

float Body(vec2 p) {
    return sdf::RoundedBox(p, vec2(kBodyHalf), kBodyRadius);
}
float Face(vec2 p) {
    return sdf::RoundedBox(p - kFaceCentre, kFaceHalf, kFaceRadius);
}

// The leaf leans to the right, its stem at the lower left.
vec2 LeafFrame(vec2 q) {
    return sdf::Rotate(q - vec2(2.0f, 4.0f), -0.75f);
}

float SymbolDistance(Symbol s, vec2 q) {
    const float r = kSymbolRadius;
    switch (s) {
    case Symbol::Circle:
        return sdf::Circle(q, r * 0.79f);
    case Symbol::Star:
        // Rounded tips read as friendly and stay thick once scaled down.
        return sdf::Star(q - vec2(0.0f, -4.0f), r * 0.95f - 8.0f, 5, 2.9f) - 8.0f;
    case Symbol::Heart:
        return sdf::Heart(q - vec2(0.0f, 2.0f), r * 1.42f) - 3.0f;
    case Symbol::Leaf: {
        const vec2 l = LeafFrame(q);
        const float blade = sdf::Vesica(l, r * 1.1f, r * 0.64f) - 2.0f;
        const float stem = sdf::Segment(l, vec2(0.0f, -r * 0.7f), vec2(0.0f, -r * 1.06f)) - 6.0f;
        return std::min(blade, stem);
    }
    case Symbol::Diamond:
        return sdf::Rhombus(q, vec2(r * 0.78f, r * 1.0f) - 6.0f) - 6.0f;
    }
    return 1e9f;
}

vec2 Gradient(Symbol s, vec2 q) {
    constexpr float e = 0.5f;
    const vec2 g(SymbolDistance(s, q + vec2(e, 0.0f)) - SymbolDistance(s, q - vec2(e, 0.0f)),
                 SymbolDistance(s, q + vec2(0.0f, e)) - SymbolDistance(s, q - vec2(0.0f, e)));
    const float len = glm::length(g);
    return len > 1e-6f ? g / len : vec2(0.0f);
}

// The leaf's veins, in its own upright frame.
float LeafVeins(vec2 l) {
    const float r = kSymbolRadius;
    float d = sdf::Segment(l, vec2(0.0f, -r * 0.78f), vec2(0.0f, r * 0.45f)) - 3.0f;
    for (float y : {-0.35f, 0.05f}) {
        d = std::min(d, sdf::Segment(l, vec2(0.0f, y * r), vec2(-0.28f * r, (y + 0.3f) * r)) - 2.2f);
        d = std::min(d, sdf::Segment(l, vec2(0.0f, y * r), vec2(0.28f * r, (y + 0.3f) * r)) - 2.2f);
    }
    return d;
}

// Each letter has a mark of its own in the face's lower left corner, the one corner every
// symbol leaves free (the circle and the star are kept a little small for it), dark on the
// light face: kinds never differ by colour alone, and the mark still reads in greyscale. No
// mark covers most of another, so they stay apart at the size of a tile on the screen, most of
// all for the letters that colour-blind eyes mix up: A and D, A and C, B and E, and B, D and E
// in grey.
constexpr vec2 kMarkCentre(-77.0f, -59.0f);

float MarkDistance(int letter, vec2 m) {
    switch (letter) {
    case 0: // a ring
        return std::abs(sdf::Circle(m, 11.0f)) - 5.5f;
    case 1: // a plus
        return std::min(sdf::RoundedBox(m, vec2(16.0f, 5.5f), 2.5f),
                        sdf::RoundedBox(m, vec2(5.5f, 16.0f), 2.5f));
    case 2: // a triangle pointing down, the dome turned over
        return sdf::Star(vec2(m.x, -m.y) - vec2(0.0f, -2.5f), 16.0f, 3, 2.0f) - 2.5f;
    case 3: // a dome
        return std::max(sdf::Circle(m - vec2(0.0f, -8.0f), 15.5f), -8.0f - m.y) - 2.5f;
    case 4: // an upright bar
        return sdf::RoundedBox(m, vec2(7.0f, 16.5f), 6.5f);
    case 5: // two dots
        return sdf::Circle(vec2(std::abs(m.x) - 9.0f, m.y), 7.5f);
    }
    return 1e9f;
}

// The tile's body and face with nothing on it. `glow` lights the rim up for a waiting tile.
Color Base(vec2 p, const Family& f, bool glow) {
    const float body = Body(p);
    if (body > 1.0f) return Color(0.0f);
    const float height = (p.y + kBodyHalf) / (2.0f * kBodyHalf); // 0 at the bottom, 1 at the top

    vec3 rim = f.rim * glm::mix(0.80f, 1.10f, height);
    if (glow) rim = glm::mix(rim, kWhite, 0.30f);
    // A bevel on the rim's outer edge: lit above, shaded below.
    const float inside = -body;
    const float bevel = glm::smoothstep(14.0f, 4.0f, inside);
    rim = glm::mix(rim, kWhite, 0.35f * bevel * glm::smoothstep(0.45f, 1.0f, height));
    rim *= 1.0f - 0.18f * bevel * glm::smoothstep(0.35f, 0.0f, height);
    // The raised face casts a little shadow on the rim below it.
    const float faceShadow = glm::smoothstep(10.0f, -2.0f, Face(p - vec2(0.0f, -5.0f)));
    rim *= 1.0f - 0.22f * faceShadow;

    Color c(0.0f);
    c = Over(c, glow ? glm::mix(f.rim, f.dark, 0.35f) : glm::mix(f.rim, f.dark, 0.6f), sdf::Fill(body));
    c = Over(c, rim, sdf::Fill(body + 4.5f));

    const float face = Face(p);
    const vec3 edge = glm::mix(f.rim, f.dark, 0.25f);
    c = Over(c, edge, sdf::Fill(face));
    vec3 top = f.face * glm::mix(0.94f, 1.02f, height);
    c = Over(c, glm::min(top, vec3(1.0f)), sdf::Fill(face + 2.0f));
    return c;
}

Color TileShader(vec2 p, int letter, const Family& f, Symbol s) {
    Color c = Base(p, f, false);
    if (c.a <= 0.0f) return c;
    c = Over(c, f.dark, sdf::Fill(MarkDistance(letter, p - kMarkCentre)));
    const vec2 q = p - kFaceCentre;
    const float d = SymbolDistance(s, q);
    if (d > 24.0f) return c;

    // A soft drop shadow lifts the symbol off the face.
    const float shadow = glm::smoothstep(10.0f, -6.0f, SymbolDistance(s, q - vec2(4.0f, -7.0f)) - kOutline);
    c = Tint(c, vec3(1.0f - 0.22f * shadow));

    c = Over(c, f.dark, sdf::Fill(d - kOutline));
    if (d > 0.5f) return c;

    const float height = glm::clamp((q.y + kSymbolRadius) / (2.0f * kSymbolRadius), 0.0f, 1.0f);
    vec3 fill = f.fill * glm::mix(0.82f, 1.10f, height);
    // An inner bevel lit from the upper left gives the symbol some body.
    if (d > -11.0f) {
        const float lit = glm::dot(Gradient(s, q), kLight);
        const float band = glm::smoothstep(-11.0f, -2.0f, d);
        fill = lit > 0.0f ? glm::mix(fill, kWhite, 0.45f * lit * band) : fill * (1.0f + 0.25f * lit * band);
    }
    if (s == Symbol::Diamond) {
        // Four cut faces meeting in the middle, lit from the upper left.
        if (q.y > 0.0f)
            fill = glm::mix(fill, kWhite, q.x < 0.0f ? 0.32f : 0.12f);
        else
            fill *= q.x < 0.0f ? 0.96f : 0.80f;
    }
    fill = glm::min(fill, vec3(1.0f));
    c = Over(c, fill, sdf::Fill(d));

    if (s == Symbol::Leaf)
        c = Over(c, glm::mix(f.fill, f.dark, 0.75f),
                 sdf::Fill(LeafVeins(LeafFrame(q))) * sdf::Fill(d + 3.0f));

    // A gloss spot, kept off the outline.
    const vec2 g = sdf::Rotate(q - vec2(-0.34f, 0.40f) * kSymbolRadius, -0.6f);
    const float gloss = sdf::Ellipse(g, vec2(0.24f, 0.12f) * kSymbolRadius);
    c = Over(c, kWhite, 0.55f * sdf::Fill(gloss) * sdf::Fill(d + 9.0f));
    return c;
}

Color WaitingShader(vec2 p, int letter, const Family& f) {
    Color c = Base(p, f, true);
    if (c.a <= 0.0f) return c;
    const vec2 q = p - kFaceCentre;
    const float face = Face(p);
    if (face > 0.0f) return c;

    // A light burst from the centre on a bright face of the letter's colour.
    const float r = glm::length(q) / 110.0f;
    vec3 col = glm::mix(kWhite, f.glow, glm::smoothstep(0.1f, 0.8f, r));
    const float angle = std::atan2(q.y, q.x) + sdf::kPi / 8.0f;
    const float ray =
        glm::smoothstep(0.55f, 0.9f, std::cos(8.0f * angle)) * (1.0f - glm::smoothstep(0.3f, 1.2f, r));
    col = glm::mix(col, kWhite, 0.7f * ray);
    c = Over(c, col, sdf::Fill(face + 2.0f));

    // A big sparkle in the middle and small ones around it.
    const vec3 outline = glm::mix(f.glow, f.dark, 0.7f);
    const float star = sdf::Star(q, 76.0f, 4, 3.0f) - 5.0f;
    c = Over(c, kWhite, 0.7f * glm::smoothstep(30.0f, 0.0f, star)); // halo
    c = Over(c, outline, sdf::Fill(star - 7.0f));
    const float height = glm::clamp((q.y + 80.0f) / 160.0f, 0.0f, 1.0f);
    c = Over(c, glm::mix(vec3(1.0f, 0.96f, 0.80f), kWhite, height), sdf::Fill(star));

    struct Twinkle {
        vec2 at;
        float size;
    };
    static constexpr Twinkle twinkles[] = {
        {{-60.0f, 58.0f}, 22.0f}, {{62.0f, -56.0f}, 18.0f}, {{62.0f, 62.0f}, 13.0f}};
    for (const Twinkle& t : twinkles) {
        const float s = sdf::Star(q - t.at, t.size, 4, 3.6f) - 1.0f;
        c = Over(c, outline, sdf::Fill(s - 3.0f));
        c = Over(c, kWhite, sdf::Fill(s));
    }
    // A soft light round the mark keeps it dark on light, as on a plain tile.
    const float mark = MarkDistance(letter, p - kMarkCentre);
    c = Over(c, kWhite, 0.9f * glm::smoothstep(10.0f, 2.0f, mark));
    c = Over(c, f.dark, sdf::Fill(mark));
    return c;
}

} // namespace

Picture DrawTile(int letter, Symbol symbol) {
    const Family& f = Families().at(static_cast<std::size_t>(letter));
    return Render(kTileSize, kTileSize, [&](vec2 p) { return TileShader(p, letter, f, symbol); });
}

Picture DrawWaitingTile(int letter) {
    const Family& f = Families().at(static_cast<std::size_t>(letter));
    return Render(kTileSize, kTileSize, [&](vec2 p) { return WaitingShader(p, letter, f); });
}

} // namespace art
