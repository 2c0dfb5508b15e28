// The in-level panel: skill badges and refills, the back skill over a run, restart, the figures.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/image.h"
#include "puzzle/box_handle.h"
#include "puzzle/level_keys.h"
#include "puzzle/slot_bar.h"
#include "sdk/zo_game.h"
#include "shell/main_manager.h"
#include "ui/panel_fail.h"
#include "ui/panel_main.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"
#include "wallet/data_manager.h"
#include "wallet/hb_data_manager.h"

using ui_test::ActiveItems;
using ui_test::kMain;
using ui_test::kNormal;
using ui_test::kVideo;
using ui_test::UiGame;

namespace {

// The time a rewarded video takes headless: its answer on the next frame, then 0.1 s.

struct Skill {
    const char* button;
    // Names the skill's popup, an object directly below the in-level panel.
    const char* tip;
    // A settings key that reads 1 once the skill has been used in this run and 0 while it can
    // still be used.
    const char* usedKey;
    // A pointer to the wallet's getter, which lets one loop read three different counters.
    int (DataManager::*count)() const;
};
// The uses of the back skill are kept in the wallet's gold counter; the other two skills have the
// parameter counters.
const Skill kBack{"BtnBack", "Tip1", level_keys::kUserTips1, &DataManager::GetGold};
const Skill kFind{"BtnFind", "Tip2", level_keys::kUserTips2, &DataManager::GetParameter1};
const Skill kDisrupt{"BtnDisrupt", "Tip3", level_keys::kUserTips3, &DataManager::GetParameter2};

// The parentheses are needed because a call binds tighter than the member pointer operator.
int Count(const Skill& s) {
    return (DataManager::Instance().*s.count)();
}

// Dereferences without a check, so the in-level panel must be open; InLevel::SetUp asserts that it
// is.
PanelBoxHandle& Bar() {
    return *UIManager::Instance().GetPanel<PanelMain>()->boxHandle;
}

// The heap item behind a world path.
BoxData3DPtr Item(const std::string& path) {
    // Items without a transform are passed over, and a path that matches nothing gives null.
    for (const BoxData3DPtr& item : *MainManager::Instance().BH->m_listBox)
        if (item->tran && item->tran->gameObject()->path() == path) return item;
    return nullptr;
}

class InLevel : public ::testing::Test {
protected:
    // Derived fixtures pass their own frame step or ad result here, because the game is built with
    // its options before SetUp runs.
    explicit InLevel(UiGame::Options options = {}) : game_(options) {}
    void SetUp() override {
        game_.ToHall();
        game_.StartRun();
        ASSERT_NE(UIManager::Instance().GetPanel<PanelMain>(), nullptr);
    }
    bool VideoBadge(const Skill& s) { return game_.Active(kMain + s.button + "/Num/Vedio"); }
    bool CountBadge(const Skill& s) { return game_.Active(kMain + s.button + "/Num/Text"); }

    UiGame game_;
};

TEST_F(InLevel, AFreshInstallShowsAVideoBadgeOnEverySkill) {
    for (const Skill& s : {kBack, kFind, kDisrupt}) {
        SCOPED_TRACE(s.button);
        EXPECT_EQ(Count(s), 0);
        EXPECT_TRUE(VideoBadge(s));
        EXPECT_FALSE(CountBadge(s));
        EXPECT_TRUE(game_.Interactable(kMain + s.button));
        EXPECT_FALSE(game_.Active(kMain + s.tip));
    }
    EXPECT_EQ(game_.Text(kMain + "panel/lvTxt"), "第1关");
}

// Pairs a skill with the ad result the game is started with; only "success" earns the use.
struct RefillCase {
    Skill skill;
    const char* ads;
};

void PrintTo(const RefillCase& c, std::ostream* os) {
    *os << c.skill.button << " " << c.ads;
}

class Refill : public InLevel, public ::testing::WithParamInterface<RefillCase> {
protected:
    Refill() : InLevel(UiGame::Options{.ads = GetParam().ads}) {}
};

TEST_P(Refill, AnEmptySkillOpensItsPopupAndAWatchedVideoEarnsOneUse) {
    const Skill& s = GetParam().skill;
    const bool watched = std::string(GetParam().ads) == "success";
    game_.Click(kMain + s.button);
    EXPECT_TRUE(game_.Active(kMain + s.tip));
    EXPECT_EQ(Count(s), 0) << "nothing spent";
    // Opening the popup must not mark the skill as used in this run.
    EXPECT_EQ(engine::settings().GetInt(s.usedKey), 0);
    EXPECT_TRUE(game_.Interactable(kMain + s.button));

    game_.Click(kMain + s.tip + "/Get");
    game_->Seconds(kVideo);
    EXPECT_EQ(Count(s), watched ? 1 : 0);
    // Without a video the popup stays open, so the player can try again or close it.
    EXPECT_EQ(game_.Active(kMain + s.tip), !watched);
    EXPECT_EQ(VideoBadge(s), !watched);
    EXPECT_EQ(CountBadge(s), watched);
    // The count text is kept up to date even while its badge is hidden, so it reads 0 after a
    // failed video.
    EXPECT_EQ(game_.Text(kMain + s.button + "/Num/Text"), watched ? "1" : "0");
    EXPECT_EQ(game_.LogHas(std::string("toast: 暂无视频广告，请稍后再试")), !watched);
    if (!watched) {
        game_.Click(kMain + s.tip + "/Close2");
        EXPECT_FALSE(game_.Active(kMain + s.tip));
    }
}

// The missing video is tried on one skill only; the earning path is tried on all three.
INSTANTIATE_TEST_SUITE_P(Skills, Refill,
                         ::testing::Values(RefillCase{kBack, "success"}, RefillCase{kBack, "none"},
                                           RefillCase{kFind, "success"}, RefillCase{kDisrupt, "success"}),
                         [](const ::testing::TestParamInfo<RefillCase>& i) {
                             return std::string(i.param.skill.button) + "_" + i.param.ads;
                         });

// Follows one earned use through three refusals or uses: kept on an empty bar, kept while an item
// flies, spent on a landed item. The button then stays locked through the next level and is freed
// by a new run.
TEST_F(InLevel, BackIsSpentOnlyOnAnItemAndStaysSpentUntilTheNextRun) {
    const std::string back = kMain + "BtnBack";
    game_.Click(back);
    game_.Click(kMain + "Tip1/Get");
    game_->Seconds(kVideo);
    ASSERT_EQ(DataManager::Instance().GetGold(), 1);

    // An empty bar: nothing to take back.
    game_.Click(back);
    EXPECT_EQ(DataManager::Instance().GetGold(), 1);
    EXPECT_TRUE(game_.Interactable(back));
    // With a use in hand the click must not offer a video either.
    EXPECT_FALSE(game_.Active(kMain + "Tip1"));

    const std::string path = game_.Uncovered().front();
    std::string error;
    ASSERT_TRUE(game_->Tap(path, &error)) << error;
    game_.Click(back); // the item is still flying
    EXPECT_EQ(DataManager::Instance().GetGold(), 1);
    EXPECT_TRUE(game_.Interactable(back));
    // Once the flight time has passed the item sits in the bar, which is what CanSkills reports.
    game_->Seconds(BoxHandle::kFlightSeconds);
    ASSERT_TRUE(Bar().CanSkills());

    game_.Click(back);
    EXPECT_EQ(DataManager::Instance().GetGold(), 0);
    EXPECT_FALSE(game_.Interactable(back));
    EXPECT_EQ(engine::settings().GetInt(level_keys::kUserTips1), 1);
    EXPECT_FALSE(Bar().CanSkills());
    // The extra 0.05 s covers a return that ends between two frames.
    game_->Seconds(BoxHandle::kReturnSeconds + 0.05);
    EXPECT_TRUE(Item(path)->activity) << "back in the heap";
    EXPECT_TRUE(game_->engine().world().Find(path)->activeSelf());

    // Level 1 after a win: still spent.
    game_.WinLevelZero();
    // Long enough for the win check and the pause after it, so the next level is in place.
    game_->Seconds(3.5);
    ASSERT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 1);
    EXPECT_EQ(game_.Text(kMain + "panel/lvTxt"), "第2关");
    EXPECT_FALSE(game_.Interactable(back));

    // Lost, back to the hall, and a new run from level 0.
    game_.FillBarWithoutTriples();
    // Gives the full bar time to end the run and open the fail panel, whose button leads back to
    // the hall.
    game_->Seconds(1.1);
    ASSERT_NE(UIManager::Instance().GetPanel<PanelFail>(), nullptr);
    game_.Click(kNormal + "PanelFail/btnBack1");
    game_.StartRun();
    EXPECT_EQ(game_.Text(kMain + "panel/lvTxt"), "第1关");
    EXPECT_TRUE(game_.Interactable(back));
    // The new run clears the used key, which the change from level 0 to level 1 had kept.
    EXPECT_EQ(engine::settings().GetInt(level_keys::kUserTips1), 0);
}

// The state is forced before the click, and restarts tells whether the button may act in it.
struct RestartCase {
    const char* name;
    GameState state;
    bool restarts;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

class Restart : public InLevel, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, RebuildsTheLevelOnlyWhileItRuns) {
    const RestartCase& c = GetParam();
    // Taking one item makes a rebuild visible: level 0 has 18 items, so 17 remain after the tap
    // and only a fresh level has 18 again.
    game_.TapItem(game_.Uncovered().front());
    ASSERT_EQ(ActiveItems(), 17);
    MainManager::Instance().SetState(c.state);
    game_.Click(kMain + "panel/BtnRestart");
    game_->Step(1);
    EXPECT_EQ(ActiveItems(), c.restarts ? 18 : 17);
    // CanSkills doubles as a check of the bar: the tapped item is still there after a refused
    // restart and gone after a real one.
    EXPECT_EQ(Bar().CanSkills(), !c.restarts);
    EXPECT_EQ(MainManager::Instance().State(), c.restarts ? GameState::Runtime : c.state);
    EXPECT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 0);
}

INSTANTIATE_TEST_SUITE_P(States, Restart,
                         ::testing::Values(RestartCase{"Runtime", GameState::Runtime, true},
                                           RestartCase{"Stop", GameState::Stop, false}),
                         [](const ::testing::TestParamInfo<RestartCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(InLevel, TheDividendsShowTwoDecimalsAndFollowTheSavedStateWithinASecond) {
    // A reference to the live data, so the assignments below change what the panel shows without
    // any call to it.
    HB_JsonData& data = HB_DataManager::Instance().data;
    EXPECT_EQ(game_.Text(kMain + "panel/DividendsBtn/countTxt"),
              PanelMain::DividendsText(data.todayDividends));
    EXPECT_EQ(game_.Text(kMain + "panel/DividendsBtn/lvCountTxt"), std::to_string(data.getGodLv));
    struct Case {
        double amount;
        const char* shown;
    };
    // 249.996 tells rounding from cutting off, which would show 249.99, and 1234.5 shows that
    // thousands get no separator.
    for (const Case& c : {Case{222.0, "222.00"}, Case{203.5, "203.50"}, Case{249.996, "250.00"},
                          Case{0.0, "0.00"}, Case{1234.5, "1234.50"}}) {
        data.todayDividends = c.amount;
        game_->Seconds(1.0);
        EXPECT_EQ(game_.Text(kMain + "panel/DividendsBtn/countTxt"), c.shown) << c.amount;
    }
}

// The pauses between levels, with the game manager stopped: after a win, until the next level
// comes; after a full bar, until the fail panel opens.
enum class Pause { AfterWin, AfterFullBar };

// A button to press, the pause to press it in, and the frame step, which decides on which frame
// the timed checks fall.
struct PauseCase {
    const char* button;
    Pause pause;
    double step;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.button << (c.pause == Pause::AfterWin ? " after a win" : " after a full bar");
}

// What a skill could change: the counters, the used-in-this-run keys, the bar, the heap.
struct Played {
    std::vector<int> counts;
    std::vector<int> used;
    std::vector<BoxType> bar;
    std::vector<std::pair<BoxType, bool>> heap;
    // The defaulted comparison covers each member, so a field added here is compared without
    // further code.
    bool operator==(const Played&) const = default;
};

// Reads skills, slots and items in a fixed order, so two snapshots can be compared element by
// element. The in-level panel must be open.
Played Now() {
    Played p;
    for (const Skill& s : {kBack, kFind, kDisrupt}) {
        p.counts.push_back(Count(s));
        p.used.push_back(engine::settings().GetInt(s.usedKey));
    }
    for (const BoxData& slot : Bar().m_listBox)
        p.bar.push_back(slot.type);
    for (const BoxData3DPtr& item : *MainManager::Instance().BH->m_listBox)
        p.heap.emplace_back(item->type, item->activity);
    return p;
}

class SkillInPause : public InLevel, public ::testing::WithParamInterface<PauseCase> {
protected:
    SkillInPause() : InLevel(UiGame::Options{.step = GetParam().step}) {}
};

TEST_P(SkillInPause, DoesNothingAndSpendsNothing) {
    const PauseCase& c = GetParam();
    DataManager& wallet = DataManager::Instance();
    // One use of each skill is paid in first. With empty counters a click could spend nothing, and
    // the test would prove little.
    wallet.IncomeExpensesMoney(1);
    wallet.IncomeExpensesParameter1(1);
    wallet.IncomeExpensesParameter2(1);
    game_.WinLevelZero();
    if (c.pause == Pause::AfterWin) {
        // Past the win check but well before the next level arrives, so the click falls inside the
        // pause.
        game_->Seconds(0.4); // the win check, 0.35 s after the last landing
    } else {
        game_->Seconds(3.5);
        ASSERT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 1);
        // The fail panel opens some time after the bar is full, and the click below has to come
        // before it.
        game_.FillBarWithoutTriples();
    }
    ASSERT_EQ(MainManager::Instance().State(), GameState::Stop);
    const float meter = Bar().m_ClearProgress;
    // The clear button has no counter, so a filled meter is what shows whether it did anything.
    ASSERT_GT(meter, 0.0f) << "level 0's triples filled the meter";
    const Played before = Now();

    game_.Click(kMain + c.button);
    game_->Step(1);
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(MainManager::Instance().BoxFaying, 0);
    // The meter is kept out of the snapshot because it drains by itself as time passes; here it
    // only has to stay above zero.
    EXPECT_GT(Bar().m_ClearProgress, 0.0f) << "the meter is not emptied";
    for (const char* tip : {"Tip1", "Tip2", "Tip3"})
        EXPECT_FALSE(game_.Active(kMain + tip)) << tip;
    for (const Skill& s : {kBack, kFind, kDisrupt})
        EXPECT_TRUE(game_.Interactable(kMain + s.button)) << s.button;

    if (c.pause == Pause::AfterWin) {
        // Level 1 comes with every skill still to be used.
        game_->Seconds(3.5);
        ASSERT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 1);
        EXPECT_EQ(MainManager::Instance().State(), GameState::Runtime);
        for (const Skill& s : {kBack, kFind, kDisrupt}) {
            EXPECT_EQ(Count(s), 1) << s.button;
            EXPECT_EQ(engine::settings().GetInt(s.usedKey), 0) << s.button;
        }
    } else {
        // The fail panel opens over the full bar.
        game_->Seconds(1.0);
        // The refused click must not hold up the end of the run either.
        EXPECT_NE(UIManager::Instance().GetPanel<PanelFail>(), nullptr);
        EXPECT_EQ(Now().bar, before.bar);
        // No slot is empty, so the pause really came from a full bar.
        EXPECT_EQ(std::count(before.bar.begin(), before.bar.end(), BoxType::nont), 0);
    }
}

// The lambda is called on the spot and builds 4 buttons * 2 pauses * 2 steps = 16 cases.
INSTANTIATE_TEST_SUITE_P(Skills, SkillInPause, ::testing::ValuesIn([] {
                             std::vector<PauseCase> cases;
                             for (const char* button : {"BtnBack", "BtnFind", "BtnDisrupt", "BtnClear"})
                                 for (Pause pause : {Pause::AfterWin, Pause::AfterFullBar})
                                     for (double step : {1.0 / 64.0, 1.0 / 60.0})
                                         cases.push_back({button, pause, step});
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<PauseCase>& i) {
                             // The name carries all three parts because test names must be unique.
                             // The exact comparison of doubles holds since the case was made from
                             // the same expression.
                             return std::string(i.param.button) +
                                    (i.param.pause == Pause::AfterWin ? "_AfterWin" : "_AfterFullBar") +
                                    (i.param.step == 1.0 / 60.0 ? "_60" : "_64");
                         });

// The ways a level empties its bar: a win, the restart button, the clear button.
enum class BarReset { Win, Restart, Clear };

struct MeterCase {
    const char* name;
    BarReset reset;
    double step;
};

void PrintTo(const MeterCase& c, std::ostream* os) {
    *os << c.name;
}

class MeterAfterReset : public InLevel, public ::testing::WithParamInterface<MeterCase> {
protected:
    // The parameter is already available in the constructor, and the step has to be known before
    // the game is built.
    MeterAfterReset() : InLevel(UiGame::Options{.step = GetParam().step}) {}

    // Level 0 has three kinds, so the bar never fills: tapping on breaks a triple soon.
    void TapUntilATripleBreaks() {
        const float before = Bar().m_ClearProgress;
        // Three kinds can lie as three pairs, six items, so from an empty bar the seventh tap at
        // the latest completes a triple. The guard of 18 is the number of items in the level and
        // ends the loop if the meter never rises.
        for (int guard = 0; guard < 18 && Bar().m_ClearProgress <= before; ++guard) {
            game_.TapItem(game_.Uncovered().front());
            // A fatal failure inside a helper only leaves that helper, so the loop has to check
            // for it and stop.
            if (HasFatalFailure()) return;
        }
        ASSERT_GT(Bar().m_ClearProgress, before);
    }
};

TEST_P(MeterAfterReset, TheMeterDrainsOnAsBefore) {
    // Each case empties the bar in its own way and must end in a running level with something left
    // in the meter.
    switch (GetParam().reset) {
    case BarReset::Win:
        game_.WinLevelZero();
        game_->Seconds(3.5);
        ASSERT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 1);
        break;
    case BarReset::Restart:
        TapUntilATripleBreaks();
        game_.Click(kMain + "panel/BtnRestart");
        break;
    case BarReset::Clear:
        TapUntilATripleBreaks();
        // Puts one more item in the bar for the clear button to remove.
        game_.TapItem(game_.Uncovered().front());
        game_.Click(kMain + "BtnClear");
        ASSERT_FALSE(Bar().CanSkills()) << "the bar was emptied";
        // A new triple gives the meter something to drain after the clear.
        TapUntilATripleBreaks();
        break;
    }
    ASSERT_EQ(MainManager::Instance().State(), GameState::Runtime);
    game_->Seconds(2.0); // the quiet spell after the last triple is over
    const float from = Bar().m_ClearProgress;
    // More than one unit must be left, or the next second would run the meter down to its end and
    // the difference would be less than 1.
    ASSERT_GT(from, 1.0f);
    game_->Seconds(1.0);
    // The meter loses one unit a second; the tolerance absorbs the rounding to whole frames.
    EXPECT_NEAR(Bar().m_ClearProgress, from - 1.0f, 0.05f);
    // 0.0625 is 1/16, so 16 units fill the image and 8 units fill half of it.
    EXPECT_FLOAT_EQ(Bar().m_imgProgress->fillAmount(), Bar().m_ClearProgress * 0.0625f);
}

INSTANTIATE_TEST_SUITE_P(Resets, MeterAfterReset,
                         ::testing::Values(MeterCase{"Win_64", BarReset::Win, 1.0 / 64.0},
                                           MeterCase{"Win_60", BarReset::Win, 1.0 / 60.0},
                                           MeterCase{"Restart_64", BarReset::Restart, 1.0 / 64.0},
                                           MeterCase{"Restart_60", BarReset::Restart, 1.0 / 60.0},
                                           MeterCase{"Clear_64", BarReset::Clear, 1.0 / 64.0},
                                           MeterCase{"Clear_60", BarReset::Clear, 1.0 / 60.0}),
                         [](const ::testing::TestParamInfo<MeterCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
