/*
 * Runs the hall and decides whether today's run may be started or continued. The decision rests on
 * three stored values: the day and the full date of the last start, which IsRunDay compares with
 * today, and the current level. Start_ writes them, CheckSomeDay_ turns them into hints and a
 * locked or live start button, and a one-second callback repeats the check when the date changes
 * while the hall is open.
 */
#include "ui/panel_hall.h"

#include "engine/calendar.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "puzzle/customs_handle.h"
#include "puzzle/level_keys.h"
#include "sdk/zo_game.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/panel_game_setting.h"
#include "ui/panel_main.h"
#include "ui/ui_manager.h"

namespace {

bool IsOppoPlatform(const std::string& name) {
    return name == "oppoAd" || name == "oppoAStoreAd";
}

} // namespace

bool PanelHall::IsRunDay(const engine::LocalDate& today) {
    const engine::Settings& s = engine::settings();
    if (s.GetInt(level_keys::kToDay) != today.day) return false;
    // Without a stored full date the matching day is enough. With one, a run started on 5 January
    // fails here on 5 February, although both days are 5.
    return !s.HasKey(level_keys::kToDate) || s.GetInt(level_keys::kToDate) == today.Packed();
}

void PanelHall::OnInit_() {
    m_btnSetting = ChildComponent<engine::Button>("panel/Setting");
    m_btnStart = ChildComponent<engine::Button>("panel/Start");
    m_btnOppo = ChildComponent<engine::Button>("panel/OppoAd");
    m_objTips = Child("panel/Start/Tips");
    m_objTips2 = Child("panel/Start/Tips2");

    // Sets the button both ways: shown on a matching platform name, hidden on another.
    ToolsManager::Instance().DelayCall(1.0f, engine::Callback::Bound(this, [this] {
                                           ToolsManager::Instance().SwitchObj(
                                               Child("panel/OppoAd"),
                                               IsOppoPlatform(ZoGame::GetPlatformName()));
                                       }));
    CheckSomeDay_();
    ToolsManager::Instance().PlayBgAudio(0, false);
}

// Moves the widgets in one direction, towards hints shown and start locked, so they must be in the
// template's state beforehand. With a run from today at level 1, Tips2 shows and start stays live;
// at level 2, Tips shows as well and start is greyed.
void PanelHall::CheckSomeDay_() {
    // Noted before the early return, so that CheckNewDay_ has a date to compare with on a day
    // without a run too.
    m_checkedDate = engine::Today();
    if (!IsRunDay(m_checkedDate)) return;
    ToolsManager::Instance().SwitchObj(m_objTips2.get(), true);
    if (CustomsHandle::CurLevel() >= 2) {
        if (m_btnStart) m_btnStart->interactable = false;
        ToolsManager::Instance().SwitchObj(m_objTips.get(), true);
    }
}

void PanelHall::CheckNewDay_() {
    if (engine::Today() == m_checkedDate) return;
    // Past midnight with the hall open: back to the template's state, then the opening's check.
    ToolsManager& tools = ToolsManager::Instance();
    tools.SwitchObj(m_objTips2.get(), false);
    tools.SwitchObj(m_objTips.get(), false);
    if (m_btnStart) m_btnStart->interactable = true;
    // This also stores the new date, so the next tick returns early instead of resetting the
    // widgets each second.
    CheckSomeDay_();
}

void PanelHall::AddEvent_() {
    BasePanel::AddEvent_();
    if (m_btnSetting) m_btnSetting->onClick.AddListener(engine::Callback::Of<&PanelHall::Setting_>(this));
    if (m_btnStart) m_btnStart->onClick.AddListener(engine::Callback::Of<&PanelHall::Start_>(this));
    if (m_btnOppo) m_btnOppo->onClick.AddListener(engine::Callback::Of<&PanelHall::Oppo_>(this));
    MainManager::Instance().RegisterOneSecond(engine::Callback::Of<&PanelHall::CheckNewDay_>(this));
}

void PanelHall::RemoveAtAll_() {
    if (m_btnSetting) m_btnSetting->onClick.RemoveListener(engine::Callback::Of<&PanelHall::Setting_>(this));
    if (m_btnStart) m_btnStart->onClick.RemoveListener(engine::Callback::Of<&PanelHall::Start_>(this));
    if (m_btnOppo) m_btnOppo->onClick.RemoveListener(engine::Callback::Of<&PanelHall::Oppo_>(this));
    MainManager::Instance().UnregisterOneSecond(engine::Callback::Of<&PanelHall::CheckNewDay_>(this));
}

void PanelHall::Setting_() {
    // The callback captures nothing, so opening the settings does not depend on the hall still
    // being there.
    ZoGame::ShowAd(
        "1", [] { UIManager::Instance().ShowPanel<PanelGameSetting>(panelLevel::Normal); }, "0+100");
}

void PanelHall::Start_() {
    const engine::LocalDate today = engine::Today();
    engine::log().Info("今天日期:" + std::to_string(today.day));
    // A second start on the same day skips this block and keeps the stored level, so the run
    // continues. On a new day the level goes back to 0, and both date forms are written together
    // because IsRunDay checks both. All this comes before PanelMain is shown, as that panel puts
    // the current level on screen.
    if (!IsRunDay(today)) {
        engine::Settings& s = engine::settings();
        s.SetInt(level_keys::kCurLevel, 0);
        s.SetInt(level_keys::kToDay, today.day);
        s.SetInt(level_keys::kToDate, today.Packed());
    }
    // Closing the hall ends this object: nothing below may touch it.
    UIManager& ui = UIManager::Instance();
    ui.HidePanel<PanelHall>();
    ui.ShowPanel<PanelMain>(panelLevel::Normal);
    MainManager::Instance().EnterGame();
}

void PanelHall::Oppo_() {
    ZoGame::JumpLeisureSubject();
}
