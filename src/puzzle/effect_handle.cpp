/*
 * Spawns an effect from a template under "Effect/", tracks it in m_listObj and, when given a
 * lifetime, schedules its removal from both the list and the scene.
 */
#include "puzzle/effect_handle.h"

#include <algorithm>

#include "engine/engine.h"
#include "shell/main_mono.h"
#include "shell/tools_manager.h"

engine::SceneObject* EffectHandle::ShowEffect(const std::string& name, const glm::vec3& pos,
                                              const glm::vec3& rota, float lifeSeconds,
                                              engine::Transform* parent,
                                              const std::function<void(engine::SceneObject*)>& callback) {
    if (!parent && Com) parent = Com->m_tranEffectGroup.get();
    ToolsManager& tm = ToolsManager::Instance();
    engine::SceneObject* obj =
        tm.ResourcesLoad("Effect/" + name, pos, engine::Transform::FromEuler(rota), parent);
    // A failed load still runs the callback, with null, so the callback has to check its argument.
    if (!obj) {
        if (callback) callback(nullptr);
        return nullptr;
    }
    engine::Ref<engine::SceneObject> ref(obj);
    // Effects destroyed with their scene leave the list here.
    std::erase_if(m_listObj, [](const engine::Ref<engine::SceneObject>& r) { return !r; });
    m_listObj.push_back(ref);
    // With zero or a negative lifetime no removal is scheduled, and the effect stays until
    // something else destroys it.
    if (lifeSeconds > 0.0f) {
        tm.DelayCall(lifeSeconds, engine::Callback::Bound(obj, [this, ref] {
                         std::erase(m_listObj, ref);
                         ToolsManager::Instance().DestroyObj(ref.get());
                     }));
    }
    // Runs before the return, when the effect is already listed and its removal scheduled.
    if (callback) callback(obj);
    return obj;
}
