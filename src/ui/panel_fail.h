#pragma once

#include "ui/panel_fail_base.h"

// PanelFail: shown after the first loss of a run; offers one revive for a video.
class PanelFail : public PanelFailBase {
public:
    PanelFail() : PanelFailBase("Panel/PanelFail") {}

protected:
    void AddEvent_() override;
    void LeaveForHall_() override;

private:
    void Get_();
};
