#pragma once

#include "ui/panel_fail_base.h"

// PanelFail2: shown after a loss once the revive of the run is spent, so its revive button
// is greyed whenever it opens.
class PanelFail2 : public PanelFailBase {
public:
    PanelFail2() : PanelFailBase("Panel/PanelFail2") {}

protected:
    void LeaveForHall_() override;
};
