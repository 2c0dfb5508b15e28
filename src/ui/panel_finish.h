#pragma once

#include "ui/base_panel.h"

// PanelFinish: shown after the last level; back to the hall.
class PanelFinish : public BasePanel {
public:
    PanelFinish() { ABpath("Panel/PanelFinish"); }
};
