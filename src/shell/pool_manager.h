#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

// Named pools of scene objects: an object that is done is put to rest (made inactive) in its
// pool instead of destroyed, and woken again the next time its pool is asked for one.
class PoolManager {
public:
    static PoolManager& Instance();

    // A resting object of `pool` moved to `pos` under `parent` and made active, or, with none at
    // rest, a new copy of `original` placed there.
    engine::SceneObject* Spawn(const std::string& pool, const engine::SceneObject& original,
                               const glm::vec3& pos, engine::Transform* parent);
    // Puts `obj` to rest in `pool`.
    void Despawn(const std::string& pool, engine::SceneObject* obj);
    // Objects at rest in `pool` that still exist.
    int RestingCount(const std::string& pool) const;

private:
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>, std::less<>> resting_;
};
