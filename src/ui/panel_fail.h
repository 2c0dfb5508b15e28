#pragma once

#include "ui/base_panel.h"

// PanelFail: shown after the first loss of a run; offers one revive for a video.
class PanelFail : public BasePanel {
public:
    PanelFail() { ABpath("Panel/PanelFail"); }
};
