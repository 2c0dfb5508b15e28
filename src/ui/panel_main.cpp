#include "ui/panel_main.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "puzzle/customs_handle.h"
#include "puzzle/level_keys.h"
#include "puzzle/slot_bar.h"
#include "sdk/zo_game.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/panel_game_setting.h"
#include "ui/ui_manager.h"
#include "wallet/data_manager.h"
#include "wallet/hb_data_manager.h"

using engine::Callback;

PanelMain::PanelMain() {
    ABpath("Panel/PanelMain");
}
PanelMain::~PanelMain() = default;

std::string PanelMain::DividendsText(double amount) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    return buf;
}

void PanelMain::OnInit_() {
    data = &HB_DataManager::Instance().data;
    lvTipTxt = ChildComponent<engine::Text>("panel/DividendsBtn/lvCountTxt");
    amountTxts = ChildComponent<engine::Text>("panel/DividendsBtn/countTxt");
    m_btnHome = ChildComponent<engine::Button>("panel/backBtn");
    if (engine::SceneObject* o = Child("LevelShow")) m_tranNumGroup = o->transform();
    m_btnBack = ChildComponent<engine::Button>("BtnBack");
    m_btnFind = ChildComponent<engine::Button>("BtnFind");
    m_btnDisrupt = ChildComponent<engine::Button>("BtnDisrupt");
    m_btnClear = ChildComponent<engine::Button>("BtnClear");
    m_objVideoBack = Child("BtnBack/Num/Vedio");
    m_objVideoFind = Child("BtnFind/Num/Vedio");
    m_objVideoDisrupt = Child("BtnDisrupt/Num/Vedio");
    m_objTxtBack = Child("BtnBack/Num/Text");
    m_objTxtFind = Child("BtnFind/Num/Text");
    m_objTxtDisrupt = Child("BtnDisrupt/Num/Text");
    m_txtLevel = ChildComponent<engine::Text>("panel/lvTxt");
    m_btnRestart = ChildComponent<engine::Button>("panel/BtnRestart");
    m_btnTest = ChildComponent<engine::Button>("BtnTest");

    RefreshTipsUser();

    m_objTips1 = Child("Tip1");
    m_objTips2 = Child("Tip2");
    m_objTips3 = Child("Tip3");
    m_btnTips1Colse1 = ChildComponent<engine::Button>("Tip1/Close1");
    m_btnTips1Colse2 = ChildComponent<engine::Button>("Tip1/Close2");
    m_btnTips1Get = ChildComponent<engine::Button>("Tip1/Get");
    m_btnTips2Colse1 = ChildComponent<engine::Button>("Tip2/Close1");
    m_btnTips2Colse2 = ChildComponent<engine::Button>("Tip2/Close2");
    m_btnTips2Get = ChildComponent<engine::Button>("Tip2/Get");
    m_btnTips3Colse1 = ChildComponent<engine::Button>("Tip3/Close1");
    m_btnTips3Colse2 = ChildComponent<engine::Button>("Tip3/Close2");
    m_btnTips3Get = ChildComponent<engine::Button>("Tip3/Get");
    m_txtBack = ChildComponent<engine::Text>("BtnBack/Num/Text");
    m_txtFind = ChildComponent<engine::Text>("BtnFind/Num/Text");
    m_txtDisrupt = ChildComponent<engine::Text>("BtnDisrupt/Num/Text");

    if (lvTipTxt) lvTipTxt->text = std::to_string(data->getGodLv);
    UpdateDiviCount_();
    MainManager& mm = MainManager::Instance();
    mm.RegisterOneSecond(Callback::Of<&PanelMain::UpdateDiviCount_>(this));

    mm.SetState(GameState::Runtime);
    RefreshLevel();

    boxHandle = std::make_unique<PanelBoxHandle>();
    boxHandle->Init(m_myTran.get());

    DataManager& wallet = DataManager::Instance();
    wallet.RegisterMoneyChange(MyMoneyChange::Of<&PanelMain::MoneyChange_>(this));
    wallet.RegisterParameter1Change(MyParameter1Change::Of<&PanelMain::Parameter1Change_>(this));
    wallet.RegisterParameter2Change(MyParameter2Change::Of<&PanelMain::Parameter2Change_>(this));
    MoneyChange_(wallet.GetStrGold());
    Parameter1Change_(wallet.GetParameter1());
    Parameter2Change_(wallet.GetParameter2());

    ToolsManager::Instance().PlayBgAudio(1, false);
}

std::vector<std::pair<engine::Button*, Callback>> PanelMain::Handlers_() {
    return {
        {m_btnHome.get(), Callback::Of<&PanelMain::BackHome_>(this)},
        {m_btnBack.get(), Callback::Of<&PanelMain::onBtnBack_>(this)},
        {m_btnFind.get(), Callback::Of<&PanelMain::onBtnFind_>(this)},
        {m_btnDisrupt.get(), Callback::Of<&PanelMain::onBtnDisrupt_>(this)},
        {m_btnClear.get(), Callback::Of<&PanelMain::onBtnClear_>(this)},
        {m_btnRestart.get(), Callback::Of<&PanelMain::onBtnRestart_>(this)},
        {m_btnTest.get(), Callback::Of<&PanelMain::onBtnTest_>(this)},
        {m_btnTips1Colse1.get(), Callback::Of<&PanelMain::Tips1Close_>(this)},
        {m_btnTips1Colse2.get(), Callback::Of<&PanelMain::Tips1Close_>(this)},
        {m_btnTips1Get.get(), Callback::Of<&PanelMain::Tips1Get_>(this)},
        {m_btnTips2Colse1.get(), Callback::Of<&PanelMain::Tips2Close_>(this)},
        {m_btnTips2Colse2.get(), Callback::Of<&PanelMain::Tips2Close_>(this)},
        {m_btnTips2Get.get(), Callback::Of<&PanelMain::Tips2Get_>(this)},
        {m_btnTips3Colse1.get(), Callback::Of<&PanelMain::Tips3Close_>(this)},
        {m_btnTips3Colse2.get(), Callback::Of<&PanelMain::Tips3Close_>(this)},
        {m_btnTips3Get.get(), Callback::Of<&PanelMain::Tips3Get_>(this)},
    };
}

void PanelMain::AddEvent_() {
    BasePanel::AddEvent_();
    for (auto& [button, handler] : Handlers_())
        if (button) button->onClick.AddListener(handler);
    MainManager::Instance().RegisterUpdate(Callback::Of<&PanelMain::Update_>(this));
}

void PanelMain::RemoveAtAll_() {
    if (boxHandle) boxHandle->RemoveAtAll();
    for (auto& [button, handler] : Handlers_())
        if (button) button->onClick.RemoveListener(handler);
    DataManager& wallet = DataManager::Instance();
    wallet.UnregisterMoneyChange(MyMoneyChange::Of<&PanelMain::MoneyChange_>(this));
    wallet.UnregisterParameter1Change(MyParameter1Change::Of<&PanelMain::Parameter1Change_>(this));
    wallet.UnregisterParameter2Change(MyParameter2Change::Of<&PanelMain::Parameter2Change_>(this));
    MainManager& mm = MainManager::Instance();
    mm.UnregisterOneSecond(Callback::Of<&PanelMain::UpdateDiviCount_>(this));
    mm.UnregisterUpdate(Callback::Of<&PanelMain::Update_>(this));
}

std::optional<BoxMoveData> PanelMain::Get3DPos(const BoxData3DPtr& type) {
    return boxHandle ? boxHandle->Get3DPos(type) : std::nullopt;
}
void PanelMain::AddBox(const BoxData3DPtr& data) {
    if (boxHandle) boxHandle->AddBox(data);
}
void PanelMain::ResetBox() {
    if (boxHandle) boxHandle->ResetBox();
}
void PanelMain::ClearBox() {
    if (boxHandle) boxHandle->BoxClear();
}

void PanelMain::RefreshLevel() {
    if (engine::Text* t = m_txtLevel.get())
        t->text =
            engine::texts().Format("main.level", {{"n", std::to_string(CustomsHandle::CurLevel() + 1)}});
}

void PanelMain::RefreshTipsUser() {
    const engine::Settings& s = engine::settings();
    const std::pair<engine::Button*, const char*> skills[] = {
        {m_btnBack.get(), level_keys::kUserTips1},
        {m_btnFind.get(), level_keys::kUserTips2},
        {m_btnDisrupt.get(), level_keys::kUserTips3},
    };
    for (const auto& [button, key] : skills)
        if (button) button->interactable = s.GetInt(key) == 0;
}

void PanelMain::UpdateDiviCount_() {
    if (engine::Text* t = amountTxts.get()) t->text = DividendsText(data ? data->todayDividends : 0.0);
}

void PanelMain::Update_() {
    if (boxHandle && engine::input().GetMouseButtonDown(2)) boxHandle->ShowLog();
}

void PanelMain::ShowCount_(int count, const std::string& text, engine::SceneObject* video,
                           engine::SceneObject* badge, engine::Text* label) {
    if (!video || !badge || !label) return;
    label->text = text;
    ToolsManager& tools = ToolsManager::Instance();
    tools.SwitchObj(video, count <= 0);
    tools.SwitchObj(badge, count > 0);
}

void PanelMain::MoneyChange_(const std::string& money) {
    ShowCount_(DataManager::Instance().GetGold(), money, m_objVideoBack.get(), m_objTxtBack.get(),
               m_txtBack.get());
}
void PanelMain::Parameter1Change_(int count) {
    ShowCount_(count, std::to_string(count), m_objVideoFind.get(), m_objTxtFind.get(), m_txtFind.get());
}
void PanelMain::Parameter2Change_(int count) {
    ShowCount_(count, std::to_string(count), m_objVideoDisrupt.get(), m_objTxtDisrupt.get(),
               m_txtDisrupt.get());
}

void PanelMain::BackHome_() {
    UIManager::Instance().ShowPanel<PanelGameSetting>(panelLevel::Normal);
}

bool PanelMain::SkillsWait_() {
    // Between levels (the pause after a win or a full bar) the heap and the bar are the
    // level's last state, not one a skill may change.
    const MainManager& mm = MainManager::Instance();
    return mm.State() == GameState::Stop || mm.BoxFaying != 0;
}

void PanelMain::onBtnBack_() {
    if (SkillsWait_()) return;
    if (DataManager::Instance().GetGold() <= 0) {
        ToolsManager::Instance().SwitchObj(m_objTips1.get(), true);
        return;
    }
    if (!boxHandle || !boxHandle->CanSkills()) return;
    boxHandle->ReturnBox();
    engine::settings().SetInt(level_keys::kUserTips1, 1);
    if (m_btnBack) m_btnBack->interactable = false;
}

void PanelMain::onBtnFind_() {
    if (SkillsWait_()) return;
    if (DataManager::Instance().GetParameter1() <= 0) {
        ToolsManager::Instance().SwitchObj(m_objTips2.get(), true);
        return;
    }
    if (!boxHandle || !boxHandle->CanSkills()) return;
    boxHandle->FindBox();
    engine::settings().SetInt(level_keys::kUserTips2, 1);
    if (m_btnFind) m_btnFind->interactable = false;
}

void PanelMain::onBtnDisrupt_() {
    if (SkillsWait_()) return;
    DataManager& wallet = DataManager::Instance();
    if (wallet.GetParameter2() <= 0) {
        ToolsManager::Instance().SwitchObj(m_objTips3.get(), true);
        return;
    }
    // The count was above 0, so a refusal means the wallet is broken: no free reshuffle then.
    if (!wallet.IncomeExpensesParameter2(-1)) return;
    MainManager::Instance().BoxDisrupt();
    engine::settings().SetInt(level_keys::kUserTips3, 1);
    if (m_btnDisrupt) m_btnDisrupt->interactable = false;
}

void PanelMain::onBtnClear_() {
    if (!SkillsWait_() && boxHandle) boxHandle->TryBoxClear();
}

void PanelMain::onBtnRestart_() {
    MainManager& mm = MainManager::Instance();
    if (mm.State() == GameState::Runtime) mm.RestartGame();
}

void PanelMain::onBtnTest_() {
    if (boxHandle) boxHandle->TestFunc();
}

void PanelMain::Tips1Close_() {
    ToolsManager::Instance().SwitchObj(m_objTips1.get(), false);
}
void PanelMain::Tips2Close_() {
    ToolsManager::Instance().SwitchObj(m_objTips2.get(), false);
}
void PanelMain::Tips3Close_() {
    ToolsManager::Instance().SwitchObj(m_objTips3.get(), false);
}

// The reward comes later; the popup is reached through its weak handle, never through this
// panel, which may be closed by then.
void PanelMain::TipGet_(const char* adKey, bool (DataManager::*earn)(int),
                        engine::Ref<engine::SceneObject> tip) {
    ZoGame::ShowAd(
        adKey,
        [earn, tip] {
            (DataManager::Instance().*earn)(1);
            ToolsManager::Instance().SwitchObj(tip.get(), false);
        },
        "2+100");
}
void PanelMain::Tips1Get_() {
    TipGet_("2", &DataManager::IncomeExpensesMoney, m_objTips1);
}
void PanelMain::Tips2Get_() {
    TipGet_("3", &DataManager::IncomeExpensesParameter1, m_objTips2);
}
void PanelMain::Tips3Get_() {
    TipGet_("4", &DataManager::IncomeExpensesParameter2, m_objTips3);
}
