#pragma once

#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
class Transform;
} // namespace engine

// PanelWin: shown after a won level; goes on to the next level by itself.
class PanelWin : public BasePanel {
public:
    static constexpr float kContinueDelay = 0.1f;

    PanelWin() { ABpath("Panel/PanelWin"); }

    engine::Ref<engine::Button> m_btnContinue;
    engine::Ref<engine::Transform> adTrans;

protected:
    void OnInit_() override;
    void AddEvent_() override;

private:
    void OnContinue_();

    bool m_continued = false;
};
