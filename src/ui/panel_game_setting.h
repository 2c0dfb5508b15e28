#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/callback.h"
#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
class SceneObject;
} // namespace engine

// PanelGameSetting: the settings window: music and sound switches; from the hall the legal
// pages and feedback, from a level the way back to the hall. It pauses nothing.
class PanelGameSetting : public BasePanel {
public:
    PanelGameSetting() { ABpath("Panel/PanelGameSetting"); }
    std::vector<engine::Button*> CloseButtons() const override;

    // How long after opening the feedback button learns whether the channel allows it.
    static constexpr float kPlatformCheckDelay = 0.1f;

    engine::Ref<engine::SceneObject> m_panel;
    engine::Ref<engine::Button> m_BtnUserAgreement;
    engine::Ref<engine::Button> m_BtnFeedback;
    engine::Ref<engine::Button> m_BtnPrivacyPolicy;
    engine::Ref<engine::Button> m_BtnClose;
    engine::Ref<engine::Button> m_BtnSound;
    engine::Ref<engine::Button> m_BtnMusic;
    engine::Ref<engine::SceneObject> m_ImgCloseMusic, m_ImgOpenMusic;
    engine::Ref<engine::SceneObject> m_ImgCloseSound, m_ImgOpenSound;
    engine::Ref<engine::Button> m_btnGiveUp;
    std::string m_MusicKey;
    std::string m_SoundKey;

protected:
    void OnInit_() override;
    void AddEvent_() override;
    void RemoveAtAll_() override;

private:
    void Music_();
    void Sound_();
    void UserAgreement_();
    void PrivacyPolicy_();
    void Feedback_();
    void Close_();
    void GiveUp_();
    // Flips the switch stored under `key` and returns whether it is on now.
    static bool Flip_(const std::string& key);
    static void ShowMarks_(engine::SceneObject* offMark, engine::SceneObject* onMark, bool on);

    // Every button with its click handler, in the order they are attached and removed.
    std::vector<std::pair<engine::Button*, engine::Callback>> Handlers_();
};
