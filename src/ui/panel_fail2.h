#pragma once

#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
} // namespace engine

// PanelFail2: shown after a loss once the revive of the run is spent.
class PanelFail2 : public BasePanel {
public:
    PanelFail2() { ABpath("Panel/PanelFail2"); }

    engine::Ref<engine::Button> m_btnClose1;
    engine::Ref<engine::Button> m_btnClose2;
    engine::Ref<engine::Button> m_btnGet;

protected:
    void OnInit_() override;
    void AddEvent_() override;

private:
    void Close_();
};
