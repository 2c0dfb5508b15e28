#pragma once

#include "ui/base_panel.h"

// PanelWin: shown after a won level; goes on to the next level by itself.
class PanelWin : public BasePanel {
public:
    PanelWin() { ABpath("Panel/PanelWin"); }
};
