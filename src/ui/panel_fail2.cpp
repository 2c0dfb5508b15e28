/*
 * Runs the loss panel whose two back buttons both lead to Close_, which returns to the hall and
 * sets the stored level to 0. The buttons are looked up in OnInit_, which runs before AddEvent_
 * attaches the shared handler, and a button missing from the template is skipped.
 */
#include "ui/panel_fail2.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "puzzle/level_keys.h"
#include "shell/tools_manager.h"
#include "ui/leave_level.h"

void PanelFail2::OnInit_() {
    m_btnClose1 = ChildComponent<engine::Button>("btnBack1");
    m_btnClose2 = ChildComponent<engine::Button>("btnBack2");
    m_btnGet = ChildComponent<engine::Button>("btnGet");
    // The revive of this run is spent whenever this panel opens.
    if (m_btnGet) m_btnGet->interactable = engine::settings().GetInt(level_keys::kUserTips4) == 0;
    ToolsManager::Instance().PlayAudio(5, false, 1);
}

void PanelFail2::AddEvent_() {
    BasePanel::AddEvent_();
    const engine::Callback close = engine::Callback::Of<&PanelFail2::Close_>(this);
    if (m_btnClose1) m_btnClose1->onClick.AddListener(close);
    if (m_btnClose2) m_btnClose2->onClick.AddListener(close);
}

void PanelFail2::Close_() {
    LeaveLevelForHall<PanelFail2>();
    // Leaving has already closed this panel, so only the global settings are touched here.
    engine::settings().SetInt(level_keys::kCurLevel, 0);
}
