#pragma once

#include "ui/base_panel.h"

// The panels that the game opens before their screens are built out. Each knows the
// template it is made from.
class PanelLoad : public BasePanel {
public:
    PanelLoad() { ABpath("Panel/PanelLoad"); }
};

class PanelWin : public BasePanel {
public:
    PanelWin() { ABpath("Panel/PanelWin"); }
};

class PanelFail : public BasePanel {
public:
    PanelFail() { ABpath("Panel/PanelFail"); }
};

class PanelFail2 : public BasePanel {
public:
    PanelFail2() { ABpath("Panel/PanelFail2"); }
};
