#pragma once

#include "engine/calendar.h"
#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
class SceneObject;
} // namespace engine

// PanelHall: the hall between runs: start, settings, and the once-a-day run.
class PanelHall : public BasePanel {
public:
    PanelHall() { ABpath("Panel/PanelHall"); }

    // Whether the last run was started on `today`. The day of the month alone would take
    // 5 February for 5 January, so the full date decides wherever it was stored.
    static bool IsRunDay(const engine::LocalDate& today);

    engine::Ref<engine::Button> m_btnSetting;
    engine::Ref<engine::Button> m_btnStart;
    engine::Ref<engine::Button> m_btnOppo;
    engine::Ref<engine::SceneObject> m_objTips;
    engine::Ref<engine::SceneObject> m_objTips2;
    engine::LocalDate m_checkedDate; // the date of the last day check

protected:
    void OnInit_() override;
    void AddEvent_() override;
    void RemoveAtAll_() override;

private:
    void CheckSomeDay_();
    // Once a second: the day check again when the local date is not the one it last saw.
    void CheckNewDay_();
    void Setting_();
    void Start_();
    void Oppo_();
};
