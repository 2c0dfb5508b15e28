#pragma once

#include "engine/object.h"

namespace engine {
class SceneObject;
}
class MainMono;

// SingleLevelHandle: builds one level (skill flags, camera, map object, heap) and takes it down.
class SingleLevelHandle {
public:
    // Levels above this one have no map: the run is finished.
    static constexpr int kLastLevel = 1;

    void EnterGame(int level);
    void ExitGame();

    MainMono* Com = nullptr;
    engine::Ref<engine::SceneObject> m_objMap;
};
