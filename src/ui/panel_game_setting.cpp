/*
 * Drives the settings window, whose choice of buttons depends on whether a level is running when
 * it opens. The music and sound switches live in the settings store as the texts "true" and
 * "false"; a click flips the stored text, then passes the new state to the audio and to the on and
 * off marks. Handlers_ is the one list of buttons and callbacks, used both to attach and to remove
 * them. Close_ and GiveUp_ end the panel, so what follows in them uses globals alone.
 */
#include "ui/panel_game_setting.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "puzzle/audio_handle.h"
#include "puzzle/level_keys.h"
#include "sdk/zo_game.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/leave_level.h"
#include "ui/panel_feedback.h"
#include "ui/ui_manager.h"

using engine::Callback;

namespace {

bool IsXiaomiPlatform(const std::string& name) {
    return name == "xiaomiMigAd" || name == "xiaomiAd";
}

// Turns a missing button into a null object, so the calls in OnInit_ need no check of their own.
engine::SceneObject* ObjectOf(const engine::Ref<engine::Button>& button) {
    return button ? button->gameObject() : nullptr;
}

} // namespace

void PanelGameSetting::OnInit_() {
    m_MusicKey = AudioHandle::kMusicKey;
    m_SoundKey = AudioHandle::kSoundKey;
    m_panel = Child("Panel");
    m_BtnUserAgreement = ChildComponent<engine::Button>("Panel/middleBG/btnUserAgreement");
    m_BtnFeedback = ChildComponent<engine::Button>("Panel/middleBG/btnFeedback");
    m_BtnPrivacyPolicy = ChildComponent<engine::Button>("Panel/middleBG/btnPrivacyPolicy");
    m_BtnClose = ChildComponent<engine::Button>("Panel/middleBG/btnClose");
    m_BtnSound = ChildComponent<engine::Button>("Panel/middleBG/soundIcon/btnSound");
    m_BtnMusic = ChildComponent<engine::Button>("Panel/middleBG/musicIcon/btnMusic");
    m_ImgCloseMusic = Child("Panel/middleBG/musicIcon/closeImg");
    m_ImgOpenMusic = Child("Panel/middleBG/musicIcon/openImg");
    m_ImgCloseSound = Child("Panel/middleBG/soundIcon/closeImg");
    m_ImgOpenSound = Child("Panel/middleBG/soundIcon/openImg");
    m_btnGiveUp = ChildComponent<engine::Button>("Panel/middleBG/Button");

    // Opened from a level the game is running: there is a level to give up, and the pages
    // that would leave it are not offered.
    ToolsManager& tools = ToolsManager::Instance();
    // Read once, at opening: the buttons do not follow a later change of state.
    const bool inLevel = MainManager::Instance().State() == GameState::Runtime;
    tools.SwitchObj(ObjectOf(m_btnGiveUp), inLevel);
    tools.SwitchObj(ObjectOf(m_BtnUserAgreement), !inLevel);
    tools.SwitchObj(ObjectOf(m_BtnFeedback), !inLevel);
    tools.SwitchObj(ObjectOf(m_BtnPrivacyPolicy), !inLevel);

    // This late check can hide the button but not show it. On another platform name the button
    // keeps what inLevel gave it, so in a level it stays hidden either way.
    tools.DelayCall(kPlatformCheckDelay, Callback::Bound(this, [this] {
                        if (IsXiaomiPlatform(ZoGame::GetPlatformName()))
                            ToolsManager::Instance().SwitchObj(ObjectOf(m_BtnFeedback), false);
                    }));

    const engine::Settings& s = engine::settings();
    // Just the exact text "true" counts as on, the same test Flip_ makes; any other value shows
    // the off mark.
    ShowMarks_(m_ImgCloseSound.get(), m_ImgOpenSound.get(), s.GetString(m_SoundKey) == "true");
    ShowMarks_(m_ImgCloseMusic.get(), m_ImgOpenMusic.get(), s.GetString(m_MusicKey) == "true");
}

std::vector<engine::Button*> PanelGameSetting::CloseButtons() const {
    return {m_BtnClose.get()};
}

// The pairs are built anew from the current buttons on each call. A button that was not found is
// still listed, as null, and both callers skip it. A new button belongs here, so that it is
// attached and removed alike.
std::vector<std::pair<engine::Button*, Callback>> PanelGameSetting::Handlers_() {
    return {
        {m_BtnMusic.get(), Callback::Of<&PanelGameSetting::Music_>(this)},
        {m_BtnSound.get(), Callback::Of<&PanelGameSetting::Sound_>(this)},
        {m_BtnUserAgreement.get(), Callback::Of<&PanelGameSetting::UserAgreement_>(this)},
        {m_BtnFeedback.get(), Callback::Of<&PanelGameSetting::Feedback_>(this)},
        {m_BtnPrivacyPolicy.get(), Callback::Of<&PanelGameSetting::PrivacyPolicy_>(this)},
        {m_BtnClose.get(), Callback::Of<&PanelGameSetting::Close_>(this)},
        {m_btnGiveUp.get(), Callback::Of<&PanelGameSetting::GiveUp_>(this)},
    };
}

void PanelGameSetting::AddEvent_() {
    BasePanel::AddEvent_();
    for (auto& [button, handler] : Handlers_())
        if (button) button->onClick.AddListener(handler);
}

// The give-up handler goes too: whatever was attached is taken off.
void PanelGameSetting::RemoveAtAll_() {
    for (auto& [button, handler] : Handlers_())
        if (button) button->onClick.RemoveListener(handler);
}

// A stored "true" becomes "false" and the result is false; any other text becomes "true" and the
// result is true. The return value is the new state, which callers can apply without reading the
// store again.
bool PanelGameSetting::Flip_(const std::string& key) {
    engine::Settings& s = engine::settings();
    const bool on = s.GetString(key) == "true";
    s.SetString(key, on ? "false" : "true");
    return !on;
}

// The two marks are opposites: with on false, offMark is shown and onMark hidden.
void PanelGameSetting::ShowMarks_(engine::SceneObject* offMark, engine::SceneObject* onMark, bool on) {
    ToolsManager& tools = ToolsManager::Instance();
    tools.SwitchObj(offMark, !on);
    tools.SwitchObj(onMark, on);
}

// The store is flipped first and its new state drives both the background audio and the marks, so
// the three agree.
void PanelGameSetting::Music_() {
    const bool on = Flip_(m_MusicKey);
    ToolsManager& tools = ToolsManager::Instance();
    tools.SwitchBgAudio(on);
    ShowMarks_(m_ImgCloseMusic.get(), m_ImgOpenMusic.get(), on);
    tools.PlayAudio(0, false, 1);
}

// Same steps as Music_ with the sound key. The click sound is requested after the switch, so it
// falls under the new state.
void PanelGameSetting::Sound_() {
    const bool on = Flip_(m_SoundKey);
    ToolsManager& tools = ToolsManager::Instance();
    tools.SwitchAudioAtAll(on);
    ShowMarks_(m_ImgCloseSound.get(), m_ImgOpenSound.get(), on);
    tools.PlayAudio(0, false, 1);
}

void PanelGameSetting::UserAgreement_() {
    ZoGame::ShowUserAgreement();
    ToolsManager::Instance().PlayAudio(0, false, 1);
}

void PanelGameSetting::PrivacyPolicy_() {
    ZoGame::ShowPrivacyPolicy();
    ToolsManager::Instance().PlayAudio(0, false, 1);
}

void PanelGameSetting::Feedback_() {
    UIManager::Instance().ShowPanel<PanelFeedback>(panelLevel::Normal);
    ToolsManager::Instance().PlayAudio(0, false, 1);
}

void PanelGameSetting::Close_() {
    UIManager::Instance().HidePanel<PanelGameSetting>();
    // The panel may be gone by now, so the sound goes through the singleton and no member is read.
    ToolsManager::Instance().PlayAudio(0, false, 1);
}

void PanelGameSetting::GiveUp_() {
    // Closing ends this object: nothing below may touch it.
    LeaveLevelForHall<PanelGameSetting>();
    // PanelHall locks its start button from level 2 on; 0 is below that, so a run given up is not
    // taken for a finished one.
    engine::settings().SetInt(level_keys::kCurLevel, 0);
}
