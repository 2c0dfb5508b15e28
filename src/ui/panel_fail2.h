#pragma once

#include "ui/base_panel.h"

// PanelFail2: shown after a loss once the revive of the run is spent.
class PanelFail2 : public BasePanel {
public:
    PanelFail2() { ABpath("Panel/PanelFail2"); }
};
