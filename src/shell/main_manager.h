#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/callback.h"
#include "engine/scene_object.h"
#include "puzzle/box_data_3d.h"
#include "puzzle/box_type.h"
#include "shell/game_state.h"

class MainMono;
class MousePosHandle;
class KeyboardHandle;
class CustomsHandle;
class BoxHandle;

using UpdateEvent = engine::Callback;
using OneSecondEvent = engine::Callback;

// The game manager: the game state, the items in flight, the per-frame and one-second
// registries, the level objects, and the level-flow operations that panels and handlers call.
class MainManager {
public:
    static MainManager& Instance();
    MainManager();
    // Defined in the .cpp, where the handler types are complete; unique_ptr can't delete a type
    // that is only forward-declared.
    ~MainManager();

    void Init();

    GameState State() const { return ss; }
    void SetState(GameState s) { ss = s; }

    void RegisterUpdate(const engine::Callback& callback);
    void UnregisterUpdate(const engine::Callback& callback);
    void RegisterOneSecond(const engine::Callback& callback);
    void UnregisterOneSecond(const engine::Callback& callback);
    void InvokeOneSecond();
    // The scene root's frame step.
    void InvokeUpdate();
    bool HasUpdates() const { return !m_UpdateEvent.Empty(); }

    void EnterGame();
    void EnterNext();
    void ExitGame();
    void RestartGame();
    void SetMap(engine::Transform* tran, int level);
    void ClickBox(engine::Transform* tran);
    void CheckWin();
    void RemoveMap();
    void BoxReturn3D(const BoxData3DPtr& data, const glm::vec3& pos);
    void BoxDisrupt();
    void FindBox(const BoxData3DPtr& box, int index);
    void ClearBox(std::vector<BoxType> list);
    void WinHandle();
    void FailHandle();
    // The heap of the level being played, the owner of what its end delays; null between levels.
    engine::Object* Level() const;

    // The four handlers are owned here and null until Init creates them.
    std::unique_ptr<MousePosHandle> Mph;
    std::unique_ptr<KeyboardHandle> Kbh;
    std::unique_ptr<CustomsHandle> CH;
    std::unique_ptr<BoxHandle> BH;
    GameState ss = GameState::Stop;
    int BoxFaying = 0;
    // Not owned. MainMono::Start sets it before Init, which copies the pointer into the handlers.
    MainMono* Com = nullptr;

private:
    using Registry = std::unordered_map<engine::Callback, engine::Callback, engine::DelegateHash<>>;
    static void Register(Registry* dic, engine::Event<>& chain, const engine::Callback& callback);
    static void Unregister(Registry* dic, engine::Event<>& chain, const engine::Callback& callback);

    engine::Event<> m_UpdateEvent;
    // Keyed by the callback itself, so duplicates are caught and removal finds the stored element.
    // Null until Init.
    std::unique_ptr<Registry> m_dicUpdate;
    engine::Event<> m_OneSecondEvent;
    std::unique_ptr<Registry> m_dicOneSecondEvent;
};
