/*
 * Turns a press on the scene into a call of MainManager::ClickBox with the transform that was hit.
 * Init registers Update_ as the per-frame step and sets the layer mask Pick_ casts with.
 */
#include "puzzle/mouse_pos_handle.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui/event_system.h"
#include "shell/main_manager.h"

void MousePosHandle::Init() {
    MainManager::Instance().RegisterUpdate(engine::Callback::Of<&MousePosHandle::Update_>(this));
    canDrag = 1 << kItemLayer;
}

void MousePosHandle::Update_() {
    const engine::Input& in = engine::input();
    if (in.GetMouseButtonDown(0)) {
        const int finger = in.touchCount() > 0 ? in.GetTouch(0).fingerId : -1;
        m_isEnterUI = engine::engine().eventSystem().IsPointerOverGameObject(finger);
        if (!m_isEnterUI) Pick_();
    }
    if (in.GetMouseButtonUp(0)) {
        isPicking = false;
        // A release after a press over the UI leaves picked alone, so m_isEnterUI has to be read
        // before it is reset.
        if (!m_isEnterUI) picked = nullptr;
        m_isEnterUI = false;
    }
}

void MousePosHandle::Pick_() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Ray ray = cam->ScreenPointToRay(engine::input().mousePosition());
    engine::RaycastHit hit;
    // A miss returns before isPicking and picked change.
    if (!engine::Raycast(ray, hit, 1000.0f, canDrag)) return;
    isPicking = true;
    picked = hit.transform;
    MainManager::Instance().ClickBox(picked.get());
}
