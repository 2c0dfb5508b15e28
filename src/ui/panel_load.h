#pragma once

#include "ui/base_panel.h"

// PanelLoad: the loading screen that counts to 100 % and hands over to the hall.
class PanelLoad : public BasePanel {
public:
    PanelLoad() { ABpath("Panel/PanelLoad"); }
};
