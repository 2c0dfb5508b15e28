/*
 * Draws the white button symbols as signed distance functions: each takes a point in pixels from
 * the picture's centre, y up, and returns how far it lies outside the shape, negative within.
 * Shapes are joined with min, cut with max against a negated distance, and thickened by
 * subtracting a width. IconInk turns the distance into colour, and Icon wraps one function as a
 * job that renders only when its draw is called.
 */
#include "icon_art.h"

#include <algorithm>
#include <cmath>

#include "sdf.h"

namespace art {

using glm::vec2;
using glm::vec3;

namespace {

// Points run from -64 to 64 on both axes, so a symbol and its 3 pixel rim must stay within that.
constexpr int kSize = 128;
constexpr float kStroke = 9.0f; // half the width of a line

// A ring of radius r from angle a0 to a1 (radians, counter-clockwise from +x), as a line.
float Arc(vec2 p, float r, float a0, float a1) {
    // atan2 gives -pi to pi, and the loop only adds turns, so a0 should not be below -pi. With
    // Restart's span of 0.62 pi to 2.3 pi, angle 0 becomes 2 pi and is on the ring, while 0.5 pi
    // becomes 2.5 pi and falls in the gap.
    float a = std::atan2(p.y, p.x);
    while (a < a0)
        a += 2.0f * sdf::kPi;
    if (a <= a1) return std::abs(glm::length(p) - r);
    // Off the span the nearer end point counts, which gives the line round ends once a width is
    // subtracted.
    const vec2 e0 = r * vec2(std::cos(a0), std::sin(a0)), e1 = r * vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1));
}

float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    const vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    auto edge = [](vec2 v, vec2 e) {
        return v - e * std::clamp(glm::dot(v, e) / glm::dot(e, e), 0.0f, 1.0f);
    };
    const vec2 pq0 = edge(v0, e0), pq1 = edge(v1, e1), pq2 = edge(v2, e2);
    // The sign of the winding, so corners may come in either order.
    const float s = e0.x * e2.y - e0.y * e2.x > 0.0f ? 1.0f : -1.0f;
    // Componentwise min: x keeps the smallest squared distance to an edge, y is positive only when
    // the point is on the inner side of all three.
    const vec2 d = glm::min(glm::min(vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                     vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                            vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y > 0.0f ? 1.0f : -1.0f);
}

// An arrow head at `tip` pointing along `dir`.
float Head(vec2 p, vec2 tip, vec2 dir, float size) {
    // dir must have unit length, or size no longer measures the head from tip to base.
    const vec2 n(-dir.y, dir.x);
    const vec2 base = tip - dir * size;
    return Triangle(p, tip, base + n * size * 0.8f, base - n * size * 0.8f);
}

// A white symbol with a soft dark rim, so it reads on any button colour.
Color IconInk(float d) {
    // The rim reaches 3 pixels beyond the edge at quarter strength. On the edge itself, d = 0,
    // white covers 0.5 and the total alpha is 0.5 + 0.25 * 0.5 = 0.625.
    Color c = Over(Color(0.0f), vec3(0.0f), 0.25f * sdf::Fill(d - 3.0f));
    return Over(c, vec3(1.0f), sdf::Fill(d));
}

// Back: a U-turn arrow.
float Back(vec2 p) {
    // The half ring ends at (4, 30) and (4, -26), exactly where the two straight lines stop.
    const float bend = Arc(p - vec2(4.0f, 2.0f), 28.0f, -sdf::kPi / 2.0f, sdf::kPi / 2.0f) - kStroke;
    const float top = sdf::Segment(p, vec2(-26.0f, 30.0f), vec2(4.0f, 30.0f)) - kStroke;
    const float bottom = sdf::Segment(p, vec2(-20.0f, -26.0f), vec2(4.0f, -26.0f)) - kStroke;
    const float head = Head(p, vec2(-48.0f, 30.0f), vec2(-1.0f, 0.0f), 26.0f);
    return std::min({bend, top, bottom, head});
}

// Find: a magnifying glass.
float Find(vec2 p) {
    const float ring = std::abs(sdf::Circle(p - vec2(-10.0f, 10.0f), 28.0f)) - kStroke;
    const float handle = sdf::Segment(p, vec2(12.0f, -12.0f), vec2(40.0f, -40.0f)) - kStroke * 1.4f;
    return std::min(ring, handle);
}

// Disrupt: two arrows that cross.
float Disrupt(vec2 p) {
    const float a = sdf::Segment(p, vec2(-44.0f, -28.0f), vec2(24.0f, 28.0f)) - kStroke;
    const float b = sdf::Segment(p, vec2(-44.0f, 28.0f), vec2(24.0f, -28.0f)) - kStroke;
    const vec2 up = glm::normalize(vec2(68.0f, 56.0f)), down = glm::normalize(vec2(68.0f, -56.0f));
    // The tip lies 24 past the shaft's end and the head is 26 long, so they overlap by 2 and leave
    // no seam.
    const float h1 = Head(p, vec2(24.0f, 28.0f) + up * 24.0f, up, 26.0f);
    const float h2 = Head(p, vec2(24.0f, -28.0f) + down * 24.0f, down, 26.0f);
    return std::min({a, b, h1, h2});
}

// Clear: a lightning bolt.
float Clear(vec2 p) {
    const float upper = Triangle(p, vec2(14.0f, 52.0f), vec2(-28.0f, -4.0f), vec2(8.0f, -4.0f));
    const float lower = Triangle(p, vec2(-12.0f, 6.0f), vec2(26.0f, 6.0f), vec2(-14.0f, -52.0f));
    return std::min(upper, lower) - 2.0f;
}

// Restart: a circular arrow.
float Restart(vec2 p) {
    const float a0 = sdf::kPi * 0.62f, a1 = sdf::kPi * 2.3f;
    const float ring = Arc(p, 34.0f, a0, a1) - kStroke;
    const vec2 end = 34.0f * vec2(std::cos(a0), std::sin(a0));
    // The clockwise tangent at the arc's start, so the head points into the gap.
    const vec2 dir = glm::normalize(vec2(std::sin(a0), -std::cos(a0)));
    return std::min(ring, Head(p, end + dir * 20.0f, dir, 24.0f));
}

// Settings: a gear with a hole.
float Gear(vec2 p) {
    const float a = std::atan2(p.y, p.x);
    const float step = 2.0f * sdf::kPi / 8.0f;
    // Turning the point back by the nearest tooth's angle lets one box on the +x axis serve all
    // eight teeth. At 1.0 radian, 1.0 / 0.785 rounds to 1, leaving 0.215.
    const float nearest = std::round(a / step) * step;
    const float tooth =
        sdf::RoundedBox(sdf::Rotate(p, -nearest) - vec2(40.0f, 0.0f), vec2(12.0f, 11.0f), 4.0f);
    const float body = std::min(sdf::Circle(p, 38.0f), tooth);
    return std::max(body, -sdf::Circle(p, 15.0f));
}

// Video: a screen with a play mark cut out of it.
float Video(vec2 p) {
    const float screen = sdf::RoundedBox(p, vec2(50.0f, 38.0f), 12.0f);
    const float play = Triangle(p, vec2(22.0f, 0.0f), vec2(-14.0f, 22.0f), vec2(-14.0f, -22.0f));
    // IconInk sees the cut's edge like the outer one, so the dark rim also shows inside the play
    // mark.
    return std::max(screen, -play);
}

// Close: a cross.
float Close(vec2 p) {
    const float a = sdf::Segment(p, vec2(-30.0f, -30.0f), vec2(30.0f, 30.0f));
    const float b = sdf::Segment(p, vec2(-30.0f, 30.0f), vec2(30.0f, -30.0f));
    return std::min(a, b) - kStroke * 1.2f;
}

// Music: two notes under one beam.
float Music(vec2 p) {
    const float left = sdf::Ellipse(sdf::Rotate(p - vec2(-26.0f, -30.0f), 0.45f), vec2(17.0f, 12.0f));
    const float right = sdf::Ellipse(sdf::Rotate(p - vec2(26.0f, -20.0f), 0.45f), vec2(17.0f, 12.0f));
    const float stem1 = sdf::Segment(p, vec2(-12.0f, -28.0f), vec2(-12.0f, 36.0f)) - kStroke * 0.7f;
    const float stem2 = sdf::Segment(p, vec2(40.0f, -18.0f), vec2(40.0f, 46.0f)) - kStroke * 0.7f;
    const float beam = sdf::Segment(p, vec2(-12.0f, 36.0f), vec2(40.0f, 46.0f)) - kStroke * 1.1f;
    return std::min({left, right, stem1, stem2, beam});
}

// Sound: a loudspeaker with two waves.
float Sound(vec2 p) {
    const float box = sdf::RoundedBox(p - vec2(-38.0f, 0.0f), vec2(12.0f, 16.0f), 3.0f);
    const float horn = Triangle(p, vec2(-30.0f, 0.0f), vec2(2.0f, 38.0f), vec2(2.0f, -38.0f)) - 2.0f;
    const float wave1 = Arc(p - vec2(6.0f, 0.0f), 20.0f, -0.9f, 0.9f) - kStroke * 0.75f;
    const float wave2 = Arc(p - vec2(6.0f, 0.0f), 40.0f, -0.9f, 0.9f) - kStroke * 0.75f;
    return std::min({box, horn, wave1, wave2});
}

// Home: a house with a door cut out of it.
float Home(vec2 p) {
    const float roof = Triangle(p, vec2(0.0f, 50.0f), vec2(-52.0f, 4.0f), vec2(52.0f, 4.0f)) - 2.0f;
    const float walls = sdf::RoundedBox(p - vec2(0.0f, -20.0f), vec2(34.0f, 28.0f), 4.0f);
    // Reaches down to y = -49, one pixel below the walls, so the doorway is open at the bottom.
    const float door = sdf::RoundedBox(p - vec2(0.0f, -32.0f), vec2(10.0f, 17.0f), 3.0f);
    return std::max(std::min(roof, walls), -door);
}

PictureJob Icon(const char* path, float (*shape)(vec2)) {
    // The function pointer is captured by value, so the job stays valid after Icon returns.
    return {path, [shape] { return Render(kSize, kSize, [shape](vec2 p) { return IconInk(shape(p)); }); }};
}

} // namespace

std::vector<PictureJob> IconPictures() {
    return {
        Icon("UI/IconBack", Back),   Icon("UI/IconFind", Find),       Icon("UI/IconDisrupt", Disrupt),
        Icon("UI/IconClear", Clear), Icon("UI/IconRestart", Restart), Icon("UI/IconSetting", Gear),
        Icon("UI/IconVideo", Video), Icon("UI/IconClose", Close),     Icon("UI/IconMusic", Music),
        Icon("UI/IconSound", Sound), Icon("UI/IconHome", Home),
    };
}

} // namespace art
