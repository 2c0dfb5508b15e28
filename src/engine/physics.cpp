/*
 * Casts rays against the box colliders of the scene. Both public functions share CastAgainstAll,
 * which normalises the direction, gathers the colliders under the world's roots, filters them and
 * reports hits through a callback in gathering order. Raycast keeps the nearest of them, and
 * RaycastAll collects and sorts them.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/engine.h"
#include "engine/json_util.h"

namespace engine {

void BoxCollider::Configure(const nlohmann::json& j, const PathResolver&) {
    center = json_util::Vec3(j, "center", center);
    size = json_util::Vec3(j, "size", size);
    enabled = json_util::Bool(j, "enabled", enabled);
}

namespace {

bool InLayerMask(int layer, int mask) {
    // The range check comes first because shifting by a negative count, or by 32 or more, is
    // undefined.
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

// Slab test in the collider's own space. The map to that space is affine, so the ray
// parameter found there is still the distance along the unit world ray.
std::optional<float> Intersect(const BoxCollider& box, const glm::vec3& origin, const glm::vec3& dir,
                               float maxDistance) {
    const glm::mat4 toWorld = box.transform()->localToWorld();
    if (!(std::abs(glm::determinant(toWorld)) > 0.0f)) return std::nullopt; // flattened by a zero scale
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 o(toLocal * glm::vec4(origin, 1.0f));
    // w = 0 leaves out the translation. The result must not be normalised: for a unit box scaled
    // by 2, a ray from z = -5 along +z gets o = -2.5 and d = 0.5, and the near face gives t =
    // (-0.5 + 2.5) / 0.5 = 4, the world distance.
    const glm::vec3 d(toLocal * glm::vec4(dir, 0.0f));
    const glm::vec3 half = glm::abs(box.size) * 0.5f;
    const glm::vec3 lo = box.center - half;
    const glm::vec3 hi = box.center + half;
    // Starting at 0 rejects boxes behind the origin and yields 0 for a ray that starts inside.
    float tNear = 0.0f;
    float tFar = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so it lies between them all along or
        // misses; dividing would be by zero.
        if (d[i] == 0.0f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    return tNear;
}

template <class OnHit>
void CastAgainstAll(const Ray& ray, float maxDistance, int layerMask, OnHit&& onHit) {
    const float len = glm::length(ray.direction);
    // Written as a negation so that a NaN length is turned away too.
    if (!(len > 0.0f) || maxDistance < 0.0f) return;
    const glm::vec3 dir = ray.direction / len;
    std::vector<BoxCollider*> colliders;
    for (const auto& root : world().roots())
        root->GetComponentsInChildren<BoxCollider>(colliders);
    for (BoxCollider* c : colliders) {
        if (!c->enabled || c->destroyed() || !InLayerMask(c->gameObject()->layer(), layerMask)) continue;
        if (auto t = Intersect(*c, ray.origin, dir, maxDistance))
            onHit(RaycastHit{c, c->transform(), ray.origin + dir * *t, *t});
    }
}

} // namespace

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    bool found = false;
    CastAgainstAll(ray, maxDistance, layerMask, [&](const RaycastHit& h) {
        // On a tie the collider gathered first stays. When nothing is hit, the caller's hit is
        // left untouched.
        if (found && h.distance >= hit.distance) return;
        hit = h;
        found = true;
    });
    return found;
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    CastAgainstAll(ray, maxDistance, layerMask, [&](const RaycastHit& h) { hits.push_back(h); });
    // Stable, so hits at equal distance keep their gathering order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

} // namespace engine
