#pragma once

#include "shell/main_manager.h"
#include "ui/panel_hall.h"
#include "ui/panel_main.h"
#include "ui/ui_manager.h"

// The way from a level back to the hall, as the result and settings panels take it: close the
// panel `T` that asks and the in-level panel, open the hall, and leave the level. The asking
// panel is gone when this returns.
template <class T>
void LeaveLevelForHall() {
    UIManager& ui = UIManager::Instance();
    ui.HidePanel<T>();
    ui.HidePanel<PanelMain>();
    ui.ShowPanel<PanelHall>(panelLevel::Normal);
    MainManager::Instance().ExitGame();
}
