/*
 * Handles the revive button of the loss panel: a press sets the state back to Runtime, closes the
 * panel and requests an advert whose callback clears the bar and records the revive.
 */
#include "ui/panel_fail.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "puzzle/level_keys.h"
#include "sdk/zo_game.h"
#include "shell/main_manager.h"
#include "ui/leave_level.h"
#include "ui/ui_manager.h"

void PanelFail::AddEvent_() {
    PanelFailBase::AddEvent_();
    if (m_btnGet) m_btnGet->onClick.AddListener(engine::Callback::Of<&PanelFail::Get_>(this));
}

void PanelFail::LeaveForHall_() {
    LeaveLevelForHall<PanelFail>();
}

void PanelFail::Get_() {
    MainManager::Instance().SetState(GameState::Runtime);
    // Closing ends this object: nothing below may touch it.
    UIManager::Instance().HidePanel<PanelFail>();
    ZoGame::ShowAd(
        "5",
        [] {
            // Captures nothing, since the panel is already gone.
            UIManager::Instance().ClearBox();
            engine::settings().SetInt(level_keys::kUserTips4, 1);
        },
        "2+100");
}
