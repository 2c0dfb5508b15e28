#pragma once

#include <glm/vec2.hpp>

#include "engine/object.h"

namespace engine {
class Transform;
}
class MainMono;

// Turns a press on the 3D scene into a tap on an item: presses over the UI never reach the
// scene; a ray from the main camera picks the item collider under each finger that lands.
class MousePosHandle {
public:
    static constexpr int kItemLayer = 8;

    void SetCom(MainMono* com) { Com = com; }
    void Init();
    void Update_();

    MainMono* Com = nullptr;
    int canDrag = 0;
    bool isPicking = false;
    engine::Ref<engine::Transform> picked;
    bool m_isEnterUI = false;

private:
    void Pick_(glm::vec2 at);
};
