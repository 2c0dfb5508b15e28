/*
 * Leaves the win screen for the next level once, on whichever comes first: the 0.1 second delayed
 * call or a click on the continue button. Both run OnContinue_, and m_continued turns the second
 * one away.
 */
#include "ui/panel_win.h"

#include "engine/ui/button.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/ui_manager.h"

void PanelWin::OnInit_() {
    m_btnContinue = ChildComponent<engine::Button>("btnContinue");
    if (engine::SceneObject* o = Child("AdPage")) adTrans = o->transform();
    ToolsManager& tools = ToolsManager::Instance();
    tools.PlayAudio(6, false, 1);
    tools.DelayCall(kContinueDelay, engine::Callback::Of<&PanelWin::OnContinue_>(this));
}

void PanelWin::AddEvent_() {
    BasePanel::AddEvent_();
    if (m_btnContinue) m_btnContinue->onClick.AddListener(engine::Callback::Of<&PanelWin::OnContinue_>(this));
}

void PanelWin::OnContinue_() {
    if (m_continued) return;
    // Set before HidePanel, which destroys this panel; no member may be touched after that call.
    m_continued = true;
    // Closing ends this object.
    UIManager::Instance().HidePanel<PanelWin>();
    MainManager::Instance().EnterNext();
}
