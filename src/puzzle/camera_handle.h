#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Camera;
}
class MainMono;

// A handle on the main camera: placing it above the heap and shaking it.
class CameraHandle {
public:
    CameraHandle();
    void SetCom(MainMono* com) { Com = com; }
    void SetMandatoryCamera(const glm::vec3& pos);
    glm::vec3 GetCameraPos() const;

    engine::Ref<engine::Camera> m_camMain;
    bool m_isMoveing = false;
    MainMono* Com = nullptr;
};
