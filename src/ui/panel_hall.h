#pragma once

#include "ui/base_panel.h"

// PanelHall: the hall between runs: start, settings, and the once-a-day run.
class PanelHall : public BasePanel {
public:
    PanelHall() { ABpath("Panel/PanelHall"); }
};
