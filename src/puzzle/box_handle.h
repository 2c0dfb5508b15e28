#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "puzzle/box_data_3d.h"

namespace engine {
class Transform;
}
class MainMono;

// The heap of the level being played.
class BoxHandle {
public:
    explicit BoxHandle(MainMono* com) : Com(com) {}
    // Registers the per-frame step that counts down the tap lock.
    void AddEvent_();
    void Update_();

    // The heap itself arrives with the item field; until then there is none to act on.
    void SetMap(engine::Transform*, int) {}
    void ClickBox(engine::Transform*) {}
    void CheckWin() {}
    void RemoveMap() {}
    void BoxReturn3D(const BoxData3DPtr&, const glm::vec3&) {}
    void BoxDisrupt() {}
    void FindBox(const BoxData3DPtr&, int) {}
    void ClearBox(const std::vector<BoxType>&) {}

    MainMono* Com = nullptr;
    bool m_isRuning = false;
    float m_waitTime = 0.0f;
};
