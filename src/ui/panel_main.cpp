/*
 * Runs the level screen: it finds the widgets, creates the bar object and ties wallet counts,
 * skill buttons and refill popups together. The three counted skills are rows of kSkills, and
 * methods that take a row reach its widgets through member pointers, so the logic is written once.
 * UseSkill_ opens the refill popup at a count of 0, or else does the skill and greys its button.
 * Wallet changes come back through MoneyChange_ and its two siblings into ShowCount_. RemoveAtAll_
 * has to undo what both OnInit_ and AddEvent_ registered.
 */
#include "ui/panel_main.h"

#include <cstdio>
#include <iterator>
#include <utility>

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

namespace {

// A skill with a counter: its button, the counter it spends and its refill popup.
struct SkillRow {
    // Pointers to members, not to widgets: the table is constant and holds no panel, and a method
    // applies them to its own object, as in (this->*row.button).
    engine::Ref<engine::Button> PanelMain::*button;
    engine::Ref<engine::SceneObject> PanelMain::*video; // shown while the counter is 0
    engine::Ref<engine::SceneObject> PanelMain::*badge; // shown while it is above 0
    engine::Ref<engine::Text> PanelMain::*label;
    // Read before a use; 0 or less opens the popup instead of doing the skill.
    int (DataManager::*count)() const;
    // Adds the given amount to the same counter; GetTip_ passes 1 as the reward.
    bool (DataManager::*earn)(int);
    // Spends a use and does the skill; false when it cannot now (nothing spent then).
    bool (*use)(PanelBoxHandle* bar);
    // Set once the skill is used in this run.
    const char* usedKey;
    // The refill popup, two buttons that close it without a reward, and the one that asks for the
    // ad.
    engine::Ref<engine::SceneObject> PanelMain::*tip;
    engine::Ref<engine::Button> PanelMain::*tipClose1;
    engine::Ref<engine::Button> PanelMain::*tipClose2;
    engine::Ref<engine::Button> PanelMain::*tipGet;
    const char* adKey;
};

// The rows, in the order of their buttons from the left.
constexpr std::size_t kBackRow = 0, kFindRow = 1, kDisruptRow = 2;
// The position of a row matters: kBackRow, kFindRow and kDisruptRow index this table, and the
// wallet callbacks and Handlers_ name rows by them.
constexpr SkillRow kSkills[] = {
    {
        .button = &PanelMain::m_btnBack,
        .video = &PanelMain::m_objVideoBack,
        .badge = &PanelMain::m_objTxtBack,
        .label = &PanelMain::m_txtBack,
        .count = &DataManager::GetGold,
        .earn = &DataManager::IncomeExpensesMoney,
        .use =
            [](PanelBoxHandle* bar) {
                // Refuses before touching the bar, so UseSkill_ neither marks the skill as used
                // nor greys its button. Unlike the disrupt row, this one makes no wallet call of
                // its own.
                if (!bar || !bar->CanSkills()) return false;
                bar->ReturnBox();
                return true;
            },
        .usedKey = level_keys::kUserTips1,
        .tip = &PanelMain::m_objTips1,
        .tipClose1 = &PanelMain::m_btnTips1Colse1,
        .tipClose2 = &PanelMain::m_btnTips1Colse2,
        .tipGet = &PanelMain::m_btnTips1Get,
        .adKey = "2",
    },
    {
        .button = &PanelMain::m_btnFind,
        .video = &PanelMain::m_objVideoFind,
        .badge = &PanelMain::m_objTxtFind,
        .label = &PanelMain::m_txtFind,
        .count = &DataManager::GetParameter1,
        .earn = &DataManager::IncomeExpensesParameter1,
        .use =
            [](PanelBoxHandle* bar) {
                // Same guard as the back row: no bar, or a bar that cannot take a skill now,
                // leaves everything as it was.
                if (!bar || !bar->CanSkills()) return false;
                bar->FindBox();
                return true;
            },
        .usedKey = level_keys::kUserTips2,
        .tip = &PanelMain::m_objTips2,
        .tipClose1 = &PanelMain::m_btnTips2Colse1,
        .tipClose2 = &PanelMain::m_btnTips2Colse2,
        .tipGet = &PanelMain::m_btnTips2Get,
        .adKey = "3",
    },
    {
        .button = &PanelMain::m_btnDisrupt,
        .video = &PanelMain::m_objVideoDisrupt,
        .badge = &PanelMain::m_objTxtDisrupt,
        .label = &PanelMain::m_txtDisrupt,
        .count = &DataManager::GetParameter2,
        .earn = &DataManager::IncomeExpensesParameter2,
        .use =
            [](PanelBoxHandle*) {
                // The count was above 0, so a refusal means the wallet is broken: no free
                // reshuffle then.
                if (!DataManager::Instance().IncomeExpensesParameter2(-1)) return false;
                // Reached after the use has been paid for, so a failed payment leaves the boxes as
                // they are.
                MainManager::Instance().BoxDisrupt();
                return true;
            },
        .usedKey = level_keys::kUserTips3,
        .tip = &PanelMain::m_objTips3,
        .tipClose1 = &PanelMain::m_btnTips3Colse1,
        .tipClose2 = &PanelMain::m_btnTips3Colse2,
        .tipGet = &PanelMain::m_btnTips3Get,
        .adKey = "4",
    },
};

// Fails the build when the rows and their index constants drift apart. Swapping two rows unnoticed
// would put one skill's count on another's button; a fourth row would get no handlers, since
// Handlers_ adds the three by name.
static_assert(std::size(kSkills) == 3 && kSkills[kBackRow].button == &PanelMain::m_btnBack &&
              kSkills[kFindRow].button == &PanelMain::m_btnFind &&
              kSkills[kDisruptRow].button == &PanelMain::m_btnDisrupt);

} // namespace

PanelMain::PanelMain() {
    ABpath("Panel/PanelMain");
}
// Destroying boxHandle needs the complete PanelBoxHandle type, which this source has; with the
// destructor defined here, the header can do with a forward declaration.
PanelMain::~PanelMain() = default;

// Rounds to two decimals, so 12.5 gives "12.50". The buffer holds 47 characters and the end mark;
// snprintf cuts anything longer instead of writing past it.
std::string PanelMain::DividendsText(double amount) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    return buf;
}

void PanelMain::OnInit_() {
    // Must be set before the texts are filled below: the getGodLv line reads through data without
    // a check.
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
    // The badge is the same node from which m_txtBack is taken further down, so hiding the badge
    // hides the number with it. The other two skills are laid out alike.
    m_objTxtBack = Child("BtnBack/Num/Text");
    m_objTxtFind = Child("BtnFind/Num/Text");
    m_objTxtDisrupt = Child("BtnDisrupt/Num/Text");
    m_txtLevel = ChildComponent<engine::Text>("panel/lvTxt");
    m_btnRestart = ChildComponent<engine::Button>("panel/BtnRestart");
    m_btnTest = ChildComponent<engine::Button>("BtnTest");

    // Needs the three skill buttons found above; run earlier, it would find them null and leave
    // spent skills clickable.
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
    // Fills the amount at once; the callback registered below then refreshes it each second.
    UpdateDiviCount_();
    MainManager& mm = MainManager::Instance();
    mm.RegisterOneSecond(Callback::Of<&PanelMain::UpdateDiviCount_>(this));

    // PanelGameSetting reads this state when it opens: Runtime is what makes it offer the give-up
    // button.
    mm.SetState(GameState::Runtime);
    RefreshLevel();

    boxHandle = std::make_unique<PanelBoxHandle>();
    boxHandle->Init(m_myTran.get());

    DataManager& wallet = DataManager::Instance();
    // The handlers are registered first and then called by hand with the present values, so the
    // counters are right before any change is announced. The labels, icons and badges must have
    // been found by now, or ShowCount_ does nothing.
    wallet.RegisterMoneyChange(MyMoneyChange::Of<&PanelMain::MoneyChange_>(this));
    wallet.RegisterParameter1Change(MyParameter1Change::Of<&PanelMain::Parameter1Change_>(this));
    wallet.RegisterParameter2Change(MyParameter2Change::Of<&PanelMain::Parameter2Change_>(this));
    MoneyChange_(wallet.GetStrGold());
    Parameter1Change_(wallet.GetParameter1());
    Parameter2Change_(wallet.GetParameter2());

    ToolsManager::Instance().PlayBgAudio(1, false);
}

template <std::size_t Row>
void PanelMain::AddSkillHandlers_(std::vector<std::pair<engine::Button*, Callback>>& handlers) {
    // Row is a template parameter because Callback::Of takes the method itself as a template
    // argument, so the row has to be known at compile time.
    const SkillRow& row = kSkills[Row];
    handlers.emplace_back((this->*row.button).get(), Callback::Of<&PanelMain::OnSkill_<Row>>(this));
    // Both ways of closing a popup share one callback.
    const Callback close = Callback::Of<&PanelMain::TipClose_<Row>>(this);
    handlers.emplace_back((this->*row.tipClose1).get(), close);
    handlers.emplace_back((this->*row.tipClose2).get(), close);
    handlers.emplace_back((this->*row.tipGet).get(), Callback::Of<&PanelMain::TipGet_<Row>>(this));
}

// Lists sixteen pairs: four plain buttons, then four for each of the three skills. Missing buttons
// are listed as null and skipped by the callers. AddEvent_ and RemoveAtAll_ both use this list, so
// a button added here is also detached.
std::vector<std::pair<engine::Button*, Callback>> PanelMain::Handlers_() {
    std::vector<std::pair<engine::Button*, Callback>> handlers{
        {m_btnHome.get(), Callback::Of<&PanelMain::BackHome_>(this)},
        {m_btnClear.get(), Callback::Of<&PanelMain::onBtnClear_>(this)},
        {m_btnRestart.get(), Callback::Of<&PanelMain::onBtnRestart_>(this)},
        {m_btnTest.get(), Callback::Of<&PanelMain::onBtnTest_>(this)},
    };
    AddSkillHandlers_<kBackRow>(handlers);
    AddSkillHandlers_<kFindRow>(handlers);
    AddSkillHandlers_<kDisruptRow>(handlers);
    return handlers;
}

void PanelMain::AddEvent_() {
    BasePanel::AddEvent_();
    for (auto& [button, handler] : Handlers_())
        if (button) button->onClick.AddListener(handler);
    MainManager::Instance().RegisterUpdate(Callback::Of<&PanelMain::Update_>(this));
}

// Undoes the registrations of OnInit_ as well as those of AddEvent_. The wallet and the main
// manager are singletons, so a callback left behind would keep pointing at a panel that is gone.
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

// Without a bar there is no position to give, so the result is empty; the three calls below do
// nothing in that case.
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

// The stored level counts from 0 and the text from 1: level 0 is shown with n as "1".
void PanelMain::RefreshLevel() {
    if (engine::Text* t = m_txtLevel.get())
        t->text =
            engine::texts().Format("main.level", {{"n", std::to_string(CustomsHandle::CurLevel() + 1)}});
}

// Derives each skill button from its stored mark: 0 makes it live, anything else greys it. After
// the marks are reset, this has to run again for the buttons to follow.
void PanelMain::RefreshTipsUser() {
    const engine::Settings& s = engine::settings();
    for (const SkillRow& row : kSkills)
        if (engine::Button* button = (this->*row.button).get())
            button->interactable = s.GetInt(row.usedKey) == 0;
}

// Shows "0.00" while data is not set.
void PanelMain::UpdateDiviCount_() {
    if (engine::Text* t = amountTxts.get()) t->text = DividendsText(data ? data->todayDividends : 0.0);
}

void PanelMain::Update_() {
    if (boxHandle && engine::input().GetMouseButtonDown(2)) boxHandle->ShowLog();
}

// Takes the text apart from the count, as the back skill's text comes ready-made from the wallet.
// A count of 3 shows the badge with its number and hides the video icon; a count of 0 does the
// reverse.
void PanelMain::ShowCount_(std::size_t row, int count, const std::string& text) {
    const SkillRow& r = kSkills[row];
    engine::SceneObject* video = (this->*r.video).get();
    engine::SceneObject* badge = (this->*r.badge).get();
    engine::Text* label = (this->*r.label).get();
    // All three or nothing: with one widget missing, the row is left unchanged rather than half
    // switched.
    if (!video || !badge || !label) return;
    label->text = text;
    ToolsManager& tools = ToolsManager::Instance();
    tools.SwitchObj(video, count <= 0);
    tools.SwitchObj(badge, count > 0);
}

void PanelMain::MoneyChange_(const std::string& money) {
    // The count that picks icon or badge is read from the wallet, not parsed out of the text.
    ShowCount_(kBackRow, DataManager::Instance().GetGold(), money);
}
void PanelMain::Parameter1Change_(int count) {
    ShowCount_(kFindRow, count, std::to_string(count));
}
void PanelMain::Parameter2Change_(int count) {
    ShowCount_(kDisruptRow, count, std::to_string(count));
}

engine::Button* PanelMain::SkillButton(Skill skill) const {
    switch (skill) {
    case Skill::Back:
        return m_btnBack.get();
    case Skill::Find:
        return m_btnFind.get();
    case Skill::Disrupt:
        return m_btnDisrupt.get();
    case Skill::Clear:
        // Clear has no row in kSkills; it leaves the switch and shares the final return, which
        // also gives values outside the enum a result.
        break;
    }
    return m_btnClear.get();
}

std::vector<engine::Button*> PanelMain::CloseButtons() const {
    std::vector<engine::Button*> buttons;
    // Takes the first close button of each popup, in table order; an entry is null where the
    // button was not found.
    for (const SkillRow& row : kSkills)
        buttons.push_back((this->*row.tipClose1).get());
    return buttons;
}

void PanelMain::BackHome_() {
    // Does not leave the level itself: the settings window opened over it carries the give-up
    // button.
    UIManager::Instance().ShowPanel<PanelGameSetting>(panelLevel::Normal);
}

bool PanelMain::SkillsWait_() {
    // Between levels (the pause after a win or a full bar) the heap and the bar are the
    // level's last state, not one a skill may change.
    const MainManager& mm = MainManager::Instance();
    // Either condition alone makes the skills wait: a stopped game, or a BoxFaying that is not 0.
    return mm.State() == GameState::Stop || mm.BoxFaying != 0;
}

// The checks run from cheapest to final: waiting ignores the click, an empty counter opens the
// popup, a refused use ends quietly. With a count of 2 and a use that succeeds, the mark becomes 1
// and the button greys, although uses may be left.
void PanelMain::UseSkill_(std::size_t row) {
    if (SkillsWait_()) return;
    const SkillRow& r = kSkills[row];
    if ((DataManager::Instance().*r.count)() <= 0) {
        ToolsManager::Instance().SwitchObj((this->*r.tip).get(), true);
        return;
    }
    if (!r.use(boxHandle.get())) return;
    // Written after the use has succeeded; marking earlier would let a refused click take the
    // skill away for the run.
    engine::settings().SetInt(r.usedKey, 1);
    // Gives at once the state that RefreshTipsUser would derive from the mark just written.
    if (engine::Button* button = (this->*r.button).get()) button->interactable = false;
}

void PanelMain::onBtnClear_() {
    // Clear has no counter, popup or used mark here, so the waiting check is its one guard besides
    // the bar.
    if (!SkillsWait_() && boxHandle) boxHandle->TryBoxClear();
}

void PanelMain::onBtnRestart_() {
    MainManager& mm = MainManager::Instance();
    // A click in another state is ignored, so a restart cannot cut into the pause between levels.
    if (mm.State() == GameState::Runtime) mm.RestartGame();
}

void PanelMain::onBtnTest_() {
    if (boxHandle) boxHandle->TestFunc();
}

void PanelMain::CloseTip_(std::size_t row) {
    // Closing gives no reward and leaves the counter as it is.
    ToolsManager::Instance().SwitchObj((this->*kSkills[row].tip).get(), false);
}

// The reward comes later; the popup is reached through its weak handle, never through this
// panel, which may be closed by then.
void PanelMain::GetTip_(std::size_t row) {
    const SkillRow& r = kSkills[row];
    // The callback copies the wallet method and the popup's handle and does not capture this. The
    // reward goes to the wallet singleton, so it is credited even when the panel has closed in the
    // meantime.
    ZoGame::ShowAd(
        r.adKey,
        [earn = r.earn, tip = this->*r.tip] {
            (DataManager::Instance().*earn)(1);
            // The handle is resolved at this moment, not when the ad was asked for, so it reflects
            // whether the popup still exists.
            ToolsManager::Instance().SwitchObj(tip.get(), false);
        },
        "2+100");
}
