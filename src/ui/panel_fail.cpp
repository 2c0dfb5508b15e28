/*
 * Runs the panel that offers a revive after a loss, with two ways out. Get_ puts the game back in
 * the Runtime state, closes the panel and shows an ad whose callback clears the box and marks the
 * revive as spent. Close_ returns to the hall and resets the stored level to 0. The kUserTips4
 * setting links the two ends: the callback writes 1, and OnInit_ enables the button only while it
 * reads 0.
 */
#include "ui/panel_fail.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "puzzle/level_keys.h"
#include "sdk/zo_game.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/leave_level.h"
#include "ui/ui_manager.h"

void PanelFail::OnInit_() {
    m_btnClose1 = ChildComponent<engine::Button>("btnBack1");
    m_btnClose2 = ChildComponent<engine::Button>("btnBack2");
    m_btnGet = ChildComponent<engine::Button>("btnGet");
    if (m_btnGet) m_btnGet->interactable = engine::settings().GetInt(level_keys::kUserTips4) == 0;
    ToolsManager::Instance().PlayAudio(5, false, 1);
}

void PanelFail::AddEvent_() {
    BasePanel::AddEvent_();
    const engine::Callback close = engine::Callback::Of<&PanelFail::Close_>(this);
    if (m_btnClose1) m_btnClose1->onClick.AddListener(close);
    if (m_btnClose2) m_btnClose2->onClick.AddListener(close);
    if (m_btnGet) m_btnGet->onClick.AddListener(engine::Callback::Of<&PanelFail::Get_>(this));
}

void PanelFail::Get_() {
    MainManager::Instance().SetState(GameState::Runtime);
    // Closing ends this object: nothing below may touch it.
    UIManager::Instance().HidePanel<PanelFail>();
    ZoGame::ShowAd(
        "5",
        [] {
            // Captures nothing, since the panel is already closed by the time the ad is shown; it
            // reaches only globals.
            UIManager::Instance().ClearBox();
            engine::settings().SetInt(level_keys::kUserTips4, 1);
        },
        "2+100");
}

void PanelFail::Close_() {
    LeaveLevelForHall<PanelFail>();
    // The panel is gone after the call above, so this line uses no member.
    engine::settings().SetInt(level_keys::kCurLevel, 0);
}
