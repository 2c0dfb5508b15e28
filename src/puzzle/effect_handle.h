#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine
class MainMono;

// Spawns effects from their templates and removes them when their lifetime is over.
class EffectHandle {
public:
    void SetCom(MainMono* com) { Com = com; }
    void Init() { m_listObj.clear(); }

    engine::SceneObject* ShowEffect(const std::string& name, const glm::vec3& pos, const glm::vec3& rota,
                                    float lifeSeconds, engine::Transform* parent,
                                    const std::function<void(engine::SceneObject*)>& callback);

    MainMono* Com = nullptr;
    std::vector<engine::Ref<engine::SceneObject>> m_listObj;
};
