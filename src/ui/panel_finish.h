#pragma once

#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
} // namespace engine

// PanelFinish: shown after the last level; back to the hall.
class PanelFinish : public BasePanel {
public:
    PanelFinish() { ABpath("Panel/PanelFinish"); }

    engine::Ref<engine::Button> m_btnBack;

protected:
    void OnInit_() override;
    void AddEvent_() override;

private:
    void Back_();
};
