#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"

namespace engine {
class AudioSource;
class Transform;
} // namespace engine

// The main scene's root: builds the game's singletons in order, runs the game manager's
// per-frame registry, ticks its one-second registry, and holds the scene references that
// plain objects reach through their Com field.
class MainMono : public engine::ComponentOf<MainMono, engine::Behaviour> {
public:
    const char* kind() const override { return "MainMono"; }
    void Configure(const nlohmann::json& j, const engine::PathResolver& paths) override;

    void Start() override;
    void Update() override;

    engine::Routine OnOneSecond();
    void CreateAudio();
    void InitShopData_();

    engine::Ref<engine::Transform> m_tranCanvas;
    engine::Ref<engine::Transform> m_tranEffectGroup;
    engine::Ref<engine::AudioSource> m_auBG;
    engine::Ref<engine::AudioSource> m_auFront;
    engine::Ref<engine::AudioSource> m_auFrontLoop;
    int AudioNumber = 0;
    std::vector<engine::Ref<engine::AudioSource>> m_listAudio;

private:
    void CheckDeveloperKeys();
};

void RegisterGameComponents();
