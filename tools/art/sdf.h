#pragma once

// Signed distances of the shapes the pictures are made of: negative inside, in the units of
// the point (pixels here). The formulas are the usual exact ones for each primitive.

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numbers>

namespace art::sdf {

using glm::vec2;

inline constexpr float kPi = std::numbers::pi_v<float>;

inline vec2 Rotate(vec2 p, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

inline float Circle(vec2 p, float r) {
    return glm::length(p) - r;
}

inline float Ellipse(vec2 p, vec2 radii) {
    // Not exact, but close enough near the edge, which is all a fill needs.
    const float k0 = glm::length(p / radii);
    const float k1 = glm::length(p / (radii * radii));
    return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
}

inline float RoundedBox(vec2 p, vec2 half, float radius) {
    const vec2 q = glm::abs(p) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

inline float Segment(vec2 p, vec2 a, vec2 b) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// A star of `points` tips on radius r, one pointing up; `sharpness` runs from 2 (a polygon)
// to `points` (needle thin).
inline float Star(vec2 p, float r, int points, float sharpness) {
    const float an = kPi / static_cast<float>(points);
    const float en = kPi / sharpness;
    const vec2 acs(std::cos(an), std::sin(an));
    const vec2 ecs(std::cos(en), std::sin(en));
    const float a = std::atan2(p.x, p.y);
    const float bn = a - 2.0f * an * std::floor(a / (2.0f * an)) - an;
    p = glm::length(p) * vec2(std::cos(bn), std::abs(std::sin(bn)));
    p -= r * acs;
    p += ecs * std::clamp(-glm::dot(p, ecs), 0.0f, r * acs.y / ecs.y);
    return glm::length(p) * (p.x < 0.0f ? -1.0f : 1.0f);
}

// A heart `size` wide-ish, centred on its bounding box.
inline float Heart(vec2 p, float size) {
    p = p / size + vec2(0.0f, 0.56f);
    p.x = std::abs(p.x);
    auto dot2 = [](vec2 v) { return glm::dot(v, v); };
    float d;
    if (p.y + p.x > 1.0f) {
        d = std::sqrt(dot2(p - vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    } else {
        d = std::sqrt(std::min(dot2(p - vec2(0.0f, 1.0f)), dot2(p - 0.5f * std::max(p.x + p.y, 0.0f)))) *
            (p.x - p.y < 0.0f ? -1.0f : 1.0f);
    }
    return d * size;
}

// The lens two circles of radius r make when their centres are 2d apart; tips on the y axis.
inline float Vesica(vec2 p, float r, float d) {
    p = glm::abs(p);
    const float b = std::sqrt(r * r - d * d);
    return (p.y - b) * d > p.x * b ? glm::length(p - vec2(0.0f, b)) : glm::length(p - vec2(-d, 0.0f)) - r;
}

// A rhombus with half diagonals b.
inline float Rhombus(vec2 p, vec2 b) {
    p = glm::abs(p);
    auto ndot = [](vec2 u, vec2 v) { return u.x * v.x - u.y * v.y; };
    const float h = std::clamp(ndot(b - 2.0f * p, b) / glm::dot(b, b), -1.0f, 1.0f);
    const float d = glm::length(p - 0.5f * b * vec2(1.0f - h, 1.0f + h));
    return d * (p.x * b.y + p.y * b.x - b.x * b.y < 0.0f ? -1.0f : 1.0f);
}

// Coverage of a pixel-sized sample by the inside of d, soft over one unit.
inline float Fill(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

} // namespace art::sdf
