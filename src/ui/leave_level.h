#pragma once

#include "shell/main_manager.h"
#include "ui/panel_feedback.h"
#include "ui/panel_game_setting.h"
#include "ui/panel_hall.h"
#include "ui/panel_main.h"
#include "ui/ui_manager.h"

// The way from a level back to the hall, as the result and settings panels take it: close the
// panel `T` that asks and the in-level panel, open the hall, and leave the level. The asking
// panel is gone when this returns. The settings and their feedback form close with the level:
// opened in the pause before a result panel covered them, they would stay open unseen under the
// hall, whose settings button could then not bring them back.
template <class T>
void LeaveLevelForHall() {
    UIManager& ui = UIManager::Instance();
    ui.HidePanel<T>();
    ui.HidePanel<PanelFeedback>();
    ui.HidePanel<PanelGameSetting>();
    ui.HidePanel<PanelMain>();
    ui.ShowPanel<PanelHall>(panelLevel::Normal);
    MainManager::Instance().ExitGame();
}
