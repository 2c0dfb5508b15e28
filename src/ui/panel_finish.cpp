#include "ui/panel_finish.h"

#include "engine/ui/button.h"
#include "ui/leave_level.h"

void PanelFinish::OnInit_() {
    m_btnBack = ChildComponent<engine::Button>("Button");
}

void PanelFinish::AddEvent_() {
    BasePanel::AddEvent_();
    if (m_btnBack) m_btnBack->onClick.AddListener(engine::Callback::Of<&PanelFinish::Back_>(this));
}

// "CurLevel" stays 2: the hall reads it as today's run being over.
void PanelFinish::Back_() {
    LeaveLevelForHall<PanelFinish>();
}
