#include "app/map_view.h"

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "puzzle/common_handle.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "shell/tools_manager.h"

bool ShowMapView(int map) {
    const int level = map - 1;
    if (level < 0 || level >= static_cast<int>(CommonHandle::LevelData.size())) {
        engine::log().Error("there is no level row for map " + std::to_string(map));
        return false;
    }
    MainManager& mm = MainManager::Instance();
    if (!mm.Com) {
        engine::log().Error("the map view needs the main scene, and it has not started");
        return false;
    }
    ToolsManager& tm = ToolsManager::Instance();
    engine::SceneObject* obj = tm.ResourcesLoad("Map/Map" + std::to_string(map));
    if (!obj) {
        engine::log().Error("map Map/Map" + std::to_string(map) + " is missing");
        return false;
    }
    if (mm.Com->m_tranCanvas) mm.Com->m_tranCanvas->gameObject()->SetActive(false);
    tm.SetMandatoryCamera(glm::vec3(0.0f, 100.0f, 0.0f));
    mm.SetMap(obj->transform(), level);
    return true;
}

namespace {

// Starts after the scene root, which started first, so the game's singletons exist.
class MapViewer : public engine::ComponentOf<MapViewer, engine::Behaviour> {
public:
    const char* kind() const override { return "MapViewer"; }
    int map = 0;
    void Start() override {
        if (!ShowMapView(map)) engine::engine().Quit();
    }
};

} // namespace

void RequestMapView(int map) {
    engine::world().CreateObject("MapView")->AddComponent<MapViewer>()->map = map;
}
