#pragma once

#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/scene_object.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// A box in its object's local space, turned and scaled with the object.
class BoxCollider : public ComponentOf<BoxCollider> {
public:
    const char* kind() const override { return "BoxCollider"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool enabled = true;
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Transform* transform = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f; // world units along the ray from its origin
};

inline constexpr int kAllLayers = ~0;

// The nearest hit within maxDistance among active, enabled colliders whose object's layer is in
// layerMask (bit 1 << layer). A ray that starts inside a box hits it at distance 0.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = kAllLayers);
// Every such hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                   int layerMask = kAllLayers);

} // namespace engine
