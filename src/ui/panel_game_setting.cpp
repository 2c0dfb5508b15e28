#include "ui/panel_game_setting.h"

#include "engine/ui/button.h"
#include "shell/tools_manager.h"
#include "ui/ui_manager.h"

void PanelGameSetting::OnInit_() {
    m_panel = Child("Panel");
    m_BtnClose = ChildComponent<engine::Button>("Panel/middleBG/btnClose");
}

void PanelGameSetting::AddEvent_() {
    BasePanel::AddEvent_();
    if (m_BtnClose) m_BtnClose->onClick.AddListener(engine::Callback::Of<&PanelGameSetting::Close_>(this));
}

void PanelGameSetting::RemoveAtAll_() {
    if (m_BtnClose) m_BtnClose->onClick.RemoveListener(engine::Callback::Of<&PanelGameSetting::Close_>(this));
}

void PanelGameSetting::Close_() {
    UIManager::Instance().HidePanel<PanelGameSetting>();
    ToolsManager::Instance().PlayAudio(0, false, 1);
}
