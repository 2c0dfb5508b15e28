/*
 * Declares the single entry point through which panels play sounds, delay calls, show effects,
 * move the camera and load or switch objects. The calls are thin and keep no state of their own:
 * what persists is Com and the four handlers, which stay null until Init. The expected order is
 * SetComponent, then Init, then everything else.
 */
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/callback.h"
#include "engine/tween.h"
#include "shell/delay_handle.h"

namespace engine {
class SceneObject;
class Texture;
class Transform;
} // namespace engine

class MainMono;
// Forward declarations are enough for the unique_ptr members because the constructor and
// destructor are defined in the .cpp, where the handler types are complete.
class AudioHandle;
class EffectHandle;
class CameraHandle;

// The tool façade: delayed calls, sound, effects, the camera, resource loading and the
// object switch, each reached through one handler that this façade owns.
class ToolsManager {
public:
    static ToolsManager& Instance();
    ToolsManager();
    ~ToolsManager();

    // Only stores the pointer; handlers that Init has already built are not told of a later
    // change.
    void SetComponent(MainMono* com) { Com = com; }
    void Init();

    void SwitchObj(engine::SceneObject* obj, bool bo);
    engine::SceneObject* ResourcesLoad(const std::string& str);
    engine::SceneObject* ResourcesLoad(const std::string& str, const glm::vec3& pos, const glm::quat& rota,
                                       engine::Transform* parent);
    std::shared_ptr<engine::Texture> ResourcesLoadTexture(const std::string& str);
    void DestroyObj(engine::Object* obj);
    engine::Tween NumChange(float statr, float end, float time, std::function<void(float)> action);

    strDelayPtr DelayCall(float time, engine::Callback callback);
    strDelayPtr DelayCallUnScale(float time, engine::Callback callback);
    void PlayBgAudio(int index, bool loop);
    void PlayAudio(int index, bool loop, float pitch);
    void SwitchBgAudio(bool bo);
    void SwitchAudioAtAll(bool bo);
    engine::SceneObject* ShowEffect(const std::string& str, const glm::vec3& pos, const glm::vec3& rota,
                                    float lifeSeconds, engine::Transform* parent,
                                    const std::function<void(engine::SceneObject*)>& callback);
    void SetMandatoryCamera(const glm::vec3& pos);
    glm::vec3 GetCameraPos();

    // Not owned: nothing here deletes it.
    MainMono* Com = nullptr;
    std::unique_ptr<DelayHandle> DH;
    std::unique_ptr<AudioHandle> AH;
    std::unique_ptr<EffectHandle> EH;
    std::unique_ptr<CameraHandle> CaH;
};
