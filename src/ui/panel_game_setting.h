#pragma once

#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
} // namespace engine

// PanelGameSetting: the in-game settings window. For now a window that only closes; the
// switches and pages come later.
class PanelGameSetting : public BasePanel {
public:
    PanelGameSetting() { ABpath("Panel/PanelGameSetting"); }

    engine::Ref<engine::SceneObject> m_panel;
    engine::Ref<engine::Button> m_BtnClose;

protected:
    void OnInit_() override;
    void AddEvent_() override;
    void RemoveAtAll_() override;

private:
    void Close_();
};
