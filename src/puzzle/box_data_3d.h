#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "puzzle/box_type.h"

namespace engine {
class Transform;
class MeshRenderer;
} // namespace engine

struct BoxData3D;
using BoxData3DPtr = std::shared_ptr<BoxData3D>;

// One item of the heap.
struct BoxData3D {
    engine::Ref<engine::Transform> tran;
    int index = 0;
    engine::Ref<engine::MeshRenderer> render;
    BoxType type = BoxType::nont;
    glm::vec3 OriginPos{0.0f};
    glm::vec3 UIPos{0.0f};
    int UIIndex = 0;
    std::unique_ptr<std::vector<BoxData3DPtr>> Cover; // absent until it covers something
    int CoveredNum = 0;
    bool activity = false;
    bool flying = false;
};

// The slot bar's answer when an item asks for a slot.
struct BoxMoveData {
    glm::vec3 UIPos{0.0f};
    int UIIndex = 0;
};
