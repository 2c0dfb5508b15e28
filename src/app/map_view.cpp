#include "app/map_view.h"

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
    ToolsManager& tm = ToolsManager::Instance();
    engine::SceneObject* obj = tm.ResourcesLoad("Map/Map" + std::to_string(map));
    if (!obj) {
        engine::log().Error("map Map/Map" + std::to_string(map) + " is missing");
        return false;
    }
    MainManager& mm = MainManager::Instance();
    if (mm.Com && mm.Com->m_tranCanvas) mm.Com->m_tranCanvas->gameObject()->SetActive(false);
    tm.SetMandatoryCamera(glm::vec3(0.0f, 100.0f, 0.0f));
    mm.SetMap(obj->transform(), level);
    return true;
}
