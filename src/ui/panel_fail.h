#pragma once

#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
} // namespace engine

// PanelFail: shown after the first loss of a run; offers one revive for a video.
class PanelFail : public BasePanel {
public:
    PanelFail() { ABpath("Panel/PanelFail"); }

    engine::Ref<engine::Button> m_btnClose1;
    engine::Ref<engine::Button> m_btnClose2;
    engine::Ref<engine::Button> m_btnGet;

protected:
    void OnInit_() override;
    void AddEvent_() override;

private:
    void Get_();
    void Close_();
};
