#pragma once

#include "ui/base_panel.h"

// PanelGameSetting: the in-game settings window.
class PanelGameSetting : public BasePanel {
public:
    PanelGameSetting() { ABpath("Panel/PanelGameSetting"); }
};
