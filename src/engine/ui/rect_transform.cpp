/*
 * Works out where a rectangle lies inside its parent's rectangle from anchors, a pivot, an offset
 * and a size. rect() finds the size by walking up the chain of rectangle parents, and
 * anchorReference() turns that size into the point localPosition() starts from. Both are computed
 * from the fields on each call, so a resized parent moves and stretches its children without a
 * layout pass.
 */
#include "engine/ui/rect_transform.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/json_util.h"

namespace engine {

void RectTransform::Configure(const nlohmann::json& j, const PathResolver& paths) {
    Transform::Configure(j, paths);
    auto it = j.find("rect");
    if (it == j.end() || !it->is_object()) return;
    const nlohmann::json& r = *it;
    anchorMin = json_util::Vec2(r, "anchorMin", anchorMin);
    anchorMax = json_util::Vec2(r, "anchorMax", anchorMax);
    // The short form puts both anchors on one point and wins over anchorMin and anchorMax given
    // beside it.
    if (r.contains("anchor")) anchorMin = anchorMax = json_util::Vec2(r, "anchor", anchorMin);
    pivot = json_util::Vec2(r, "pivot", pivot);
    anchoredPosition = json_util::Vec2(r, "pos", anchoredPosition);
    sizeDelta = json_util::Vec2(r, "size", sizeDelta);
}

const RectTransform* RectTransform::parentRect() const {
    const Transform* p = parent();
    return p && p->isRect() ? static_cast<const RectTransform*>(p) : nullptr;
}

Rect RectTransform::rect() const {
    glm::vec2 size = sizeDelta;
    // Anchors that lie apart add their share of the parent: with a parent 200 wide, anchors 0 and
    // 1 and a sizeDelta of -20, the width is 180.
    if (const RectTransform* p = parentRect()) size += p->rect().size * (*anchorMax - *anchorMin);
    // The pivot is the origin, so a width of 100 with pivot 0.5 runs from -50 to 50.
    return Rect{-*pivot * size, size};
}

glm::vec2 RectTransform::anchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return glm::vec2(0.0f);
    const Rect pr = p->rect();
    // The pivot also picks the point between the anchors: 0.2 and 0.6 with pivot 0.5 give 0.4.
    const glm::vec2 anchor = *anchorMin + (*anchorMax - *anchorMin) * *pivot;
    return pr.min + pr.size * anchor;
}

glm::vec3 RectTransform::localPosition() const {
    // The root of a canvas is placed directly; everything below it by anchors.
    if (!parentRect()) return localPosition_;
    return glm::vec3(anchorReference() + *anchoredPosition, localPosition_.z);
}

void RectTransform::SetLocalPosition(const glm::vec3& p) {
    if (!parentRect()) {
        Change(localPosition_, p);
        return;
    }
    // The inverse of localPosition(): with the reference at 50, a wanted 80 is stored as an offset
    // of 30.
    anchoredPosition = glm::vec2(p) - anchorReference();
    Change(localPosition_.z, p.z);
}

Rect RectTransform::screenRect() const {
    // All four corners: under a rotation two opposite ones can span a sliver of the shape.
    const Rect r = rect();
    const glm::mat4 m = localToWorld();
    // The bounds start inside out, so the first corner sets both.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2 corner :
         {r.min, glm::vec2(r.max().x, r.min.y), r.max(), glm::vec2(r.min.x, r.max().y)}) {
        const glm::vec2 p(m * glm::vec4(corner, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo, hi - lo};
}

} // namespace engine
