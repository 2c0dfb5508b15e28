/*
 * Places the main camera and reports its position, using a reference taken once at construction
 * and checked for null on each use.
 */
#include "puzzle/camera_handle.h"

#include "engine/camera.h"
#include "engine/engine.h"

CameraHandle::CameraHandle() : m_camMain(engine::Camera::main()) {}

void CameraHandle::SetMandatoryCamera(const glm::vec3& pos) {
    engine::Camera* cam = m_camMain.get();
    if (!cam) return;
    // A placement wins over any move in progress.
    engine::engine().tweens().Kill(cam->transform());
    m_isMoveing = false;
    cam->transform()->SetPosition(pos);
}

// Gives the origin when there is no camera.
glm::vec3 CameraHandle::GetCameraPos() const {
    const engine::Camera* cam = m_camMain.get();
    return cam ? cam->transform()->position() : glm::vec3(0.0f);
}
