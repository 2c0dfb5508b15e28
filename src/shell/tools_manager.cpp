/*
 * Forwards each request either to one of four handlers or straight to the engine's resources,
 * world and tweens. Init builds the handlers, and the delay, audio, effect and camera calls use
 * them without a null check, so Init must have run before any of those. SetComponent comes before
 * Init, because Init is where Com is handed on to the handlers. Loading, destroying, switching and
 * tweening go through no handler and do not depend on Init.
 */
#include "shell/tools_manager.h"

#include "engine/engine.h"
#include "engine/statics.h"
#include "puzzle/audio_handle.h"
#include "puzzle/camera_handle.h"
#include "puzzle/effect_handle.h"
#include "shell/log_mag.h"

ToolsManager& ToolsManager::Instance() {
    return engine::StaticInstance<ToolsManager>::Get();
}

ToolsManager::ToolsManager() = default;
ToolsManager::~ToolsManager() = default;

// Com is passed on before AH->Init and EH->Init, so both already hold it when they set themselves
// up. A second call would replace all four handlers with new ones.
void ToolsManager::Init() {
    DH = std::make_unique<DelayHandle>();
    AH = std::make_unique<AudioHandle>();
    AH->SetCom(Com);
    AH->Init();
    EH = std::make_unique<EffectHandle>();
    EH->SetCom(Com);
    EH->Init();
    CaH = std::make_unique<CameraHandle>();
    CaH->SetCom(Com);
}

// Does nothing for null or for an object already in the wanted state, so callers can pass a lookup
// result unchecked and SetActive runs only on a real change.
void ToolsManager::SwitchObj(engine::SceneObject* obj, bool bo) {
    if (obj && obj->activeSelf() != bo) obj->SetActive(bo);
}

engine::SceneObject* ToolsManager::ResourcesLoad(const std::string& str) {
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity: the object is made unturned, at
    // the origin and without a parent.
    return ResourcesLoad(str, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
}

engine::SceneObject* ToolsManager::ResourcesLoad(const std::string& str, const glm::vec3& pos,
                                                 const glm::quat& rota, engine::Transform* parent) {
    std::shared_ptr<engine::Resource> r = engine::resources().Load(str);
    if (!r) {
        LogMag::Log("MainManager __ResourcesLoad Resources load " + str + " is null");
        return nullptr;
    }
    // A resource that loads but is not a Template, such as a texture, gives nullptr without a log
    // line; only a failed load is logged.
    auto t = std::dynamic_pointer_cast<engine::Template>(r);
    if (!t) return nullptr;
    return engine::resources().Instantiate(*t, pos, rota, parent);
}

std::shared_ptr<engine::Texture> ToolsManager::ResourcesLoadTexture(const std::string& str) {
    return engine::resources().Load<engine::Texture>(str);
}

void ToolsManager::DestroyObj(engine::Object* obj) {
    if (obj) engine::world().Destroy(obj);
}

engine::Tween ToolsManager::NumChange(float statr, float end, float time, std::function<void(float)> action) {
    return engine::engine().tweens().Value(statr, end, time, std::move(action));
}

strDelayPtr ToolsManager::DelayCall(float time, engine::Callback callback) {
    return DH->DelayCall(time, std::move(callback));
}

strDelayPtr ToolsManager::DelayCallUnScale(float time, engine::Callback callback) {
    return DH->DelayCallUnScale(time, std::move(callback));
}

void ToolsManager::PlayBgAudio(int index, bool) {
    AH->PlayBGIndex(index);
}
void ToolsManager::PlayAudio(int index, bool loop, float pitch) {
    AH->PlayIndex(index, loop, pitch);
}
void ToolsManager::SwitchBgAudio(bool bo) {
    AH->SwitchBgAudio(bo);
}
void ToolsManager::SwitchAudioAtAll(bool bo) {
    AH->SwitchAudioAtAll(bo);
}

engine::SceneObject* ToolsManager::ShowEffect(const std::string& str, const glm::vec3& pos,
                                              const glm::vec3& rota, float lifeSeconds,
                                              engine::Transform* parent,
                                              const std::function<void(engine::SceneObject*)>& callback) {
    return EH->ShowEffect(str, pos, rota, lifeSeconds, parent, callback);
}

void ToolsManager::SetMandatoryCamera(const glm::vec3& pos) {
    CaH->SetMandatoryCamera(pos);
}
glm::vec3 ToolsManager::GetCameraPos() {
    return CaH->GetCameraPos();
}
