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
    // Every finger that lands picks, not only the first: a thumb resting on the screen must not
    // keep the other hand's taps from counting. The mouse is finger 0.
    for (const engine::Touch& t : in.touches()) {
        if (!t.landed) continue;
        m_isEnterUI = engine::engine().eventSystem().IsPointerOverGameObject(t.fingerId);
        if (!m_isEnterUI) Pick_(t.position);
    }
    if (in.GetMouseButtonUp(0)) {
        isPicking = false;
        if (!m_isEnterUI) picked = nullptr;
        m_isEnterUI = false;
    }
}

void MousePosHandle::Pick_(glm::vec2 at) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Ray ray = cam->ScreenPointToRay(at);
    engine::RaycastHit hit;
    if (!engine::Raycast(ray, hit, 1000.0f, canDrag)) return;
    isPicking = true;
    picked = hit.transform;
    MainManager::Instance().ClickBox(picked.get());
}
