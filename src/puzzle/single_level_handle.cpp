/*
 * Loads the map object of a level and hands it to MainManager, and on exit stops play and destroys
 * that object. EnterGame keeps the object in m_objMap, which is how ExitGame finds it later.
 */
#include "puzzle/single_level_handle.h"

#include "engine/engine.h"
#include "puzzle/common_handle.h"
#include "puzzle/level_keys.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/panel_finish.h"
#include "ui/ui_manager.h"

void SingleLevelHandle::EnterGame(int level) {
    // Past the last level only the finish panel is shown; m_objMap and the skill flags stay as
    // they were.
    if (level > kLastLevel) {
        UIManager::Instance().ShowPanel<PanelFinish>(panelLevel::Normal);
        return;
    }
    engine::Settings& s = engine::settings();
    if (level == 0) {
        // A run starts at level 0: every skill and the revive may be used once again.
        for (const char* key :
             {level_keys::kUserTips1, level_keys::kUserTips2, level_keys::kUserTips3, level_keys::kUserTips4})
            s.SetInt(key, 0);
        UIManager::Instance().RefreshTipsUser();
    }
    ToolsManager& tools = ToolsManager::Instance();
    tools.SetMandatoryCamera(glm::vec3(0.0f, 100.0f, 0.0f));
    const int map = CommonHandle::LevelData.at(static_cast<std::size_t>(level))[CommonHandle::kMap];
    engine::SceneObject* obj = tools.ResourcesLoad("Map/Map" + std::to_string(map), glm::vec3(0.0f),
                                                   glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    m_objMap = obj;
    // A map that failed to load is passed on as a null transform.
    MainManager::Instance().SetMap(obj ? obj->transform() : nullptr, level);
    UIManager::Instance().RefreshLevel();
}

void SingleLevelHandle::ExitGame() {
    MainManager& mm = MainManager::Instance();
    // Stop comes first: the slot bar fails a level only in Runtime, so an item landing during the
    // teardown cannot lose it.
    mm.SetState(GameState::Stop);
    mm.RemoveMap();
    if (engine::SceneObject* map = m_objMap.get()) ToolsManager::Instance().DestroyObj(map);
    m_objMap = nullptr;
    UIManager::Instance().PanelMainBoxReset();
    engine::resources().UnloadUnused();
}
