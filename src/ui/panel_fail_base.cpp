/*
 * Finds the loss panel's buttons, plays the loss sound and sends both close buttons through one
 * exit: the subclass's LeaveForHall_, then a reset of the stored level.
 */
#include "ui/panel_fail_base.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "puzzle/level_keys.h"
#include "shell/tools_manager.h"

void PanelFailBase::OnInit_() {
    m_btnClose1 = ChildComponent<engine::Button>("btnBack1");
    m_btnClose2 = ChildComponent<engine::Button>("btnBack2");
    m_btnGet = ChildComponent<engine::Button>("btnGet");
    // A stored 0 means the revive is unspent; another value greys the button.
    if (m_btnGet) m_btnGet->interactable = engine::settings().GetInt(level_keys::kUserTips4) == 0;
    ToolsManager::Instance().PlayAudio(5, false, 1);
}

std::vector<engine::Button*> PanelFailBase::CloseButtons() const {
    return {m_btnClose1.get()};
}

void PanelFailBase::AddEvent_() {
    BasePanel::AddEvent_();
    const engine::Callback close = engine::Callback::Of<&PanelFailBase::Close_>(this);
    if (m_btnClose1) m_btnClose1->onClick.AddListener(close);
    if (m_btnClose2) m_btnClose2->onClick.AddListener(close);
}

void PanelFailBase::Close_() {
    // Leaving ends this object: nothing below may touch it.
    LeaveForHall_();
    // Writes through the global settings and touches no member, so it may run after the panel is
    // gone.
    engine::settings().SetInt(level_keys::kCurLevel, 0);
}
