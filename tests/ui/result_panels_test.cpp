// The panels that close a level: win, finish, and the two fail panels with the revive.
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "puzzle/level_keys.h"
#include "puzzle/slot_bar.h"
#include "sdk/zo_game.h"
#include "shell/main_manager.h"
#include "ui/panel_fail.h"
#include "ui/panel_fail2.h"
#include "ui/panel_finish.h"
#include "ui/panel_hall.h"
#include "ui/panel_main.h"
#include "ui/panel_win.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"

using ui_test::kHall;
using ui_test::kMain;
using ui_test::kNormal;
using ui_test::kToday;
using ui_test::kVideo;
using ui_test::ui;
using ui_test::UiGame;

namespace {

using Names = std::vector<std::string>;

// Counts the slots that hold something, so 0 means an empty bar and PanelBoxHandle::kSlots a full
// one. The main panel is used unchecked, so it must be open.
int BarItems() {
    int n = 0;
    for (const BoxData& slot : ui().GetPanel<PanelMain>()->boxHandle->m_listBox)
        n += slot.type != BoxType::nont ? 1 : 0;
    return n;
}

class Results : public ::testing::Test {
protected:
    // Derived fixtures pass their own options. They keep kToday, because StartAtLevelOne stores
    // that same day as the day of the run.
    explicit Results(UiGame::Options options = {.today = kToday}) : game_(options) {}

    // Runs frames until `done`, at most `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame, so nothing runs if it already holds. Time is
        // counted in game seconds: with a step of 1/64, a limit of 3.5 allows 224 frames.
        for (double t = 0.0; t < seconds && !done(); t += game_->backend().step())
            game_->Step(1);
        // Asked once more, since the last frame allowed may be the one that fulfils it.
        return done();
    }
    // A run taken up again today at level 1, straight from the hall.
    void StartAtLevelOne() {
        // The keys must be stored before the hall opens, so that the run counts as today's. The
        // stored level counts from zero while the label counts from one: 1 is shown as "第2关" and
        // has the object Map2.
        engine::Settings& s = engine::settings();
        s.SetInt(level_keys::kToDay, kToday.day);
        s.SetInt(level_keys::kToDate, kToday.Packed());
        s.SetInt(level_keys::kCurLevel, 1);
        game_.ToHall();
        game_.StartRun();
        ASSERT_EQ(game_.Text(kMain + "panel/lvTxt"), "第2关");
    }
    // Fills the bar and waits for the fail panel.
    template <class Panel>
    void Lose(const std::string& name) {
        // The fail panel does not open at once but after a pause, so frames have to run. 1.5
        // seconds is the upper limit, not the expected wait.
        game_.FillBarWithoutTriples();
        ASSERT_TRUE(StepUntil([] { return ui().GetPanel<Panel>() != nullptr; }, 1.5));
        EXPECT_EQ(MainManager::Instance().State(), GameState::Stop);
        EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelMain", name}));
    }
    bool Exists(const std::string& path) { return game_->engine().world().Find(path) != nullptr; }

    // The dot reaches the test helpers, such as Click and StartRun; the arrow reaches the game
    // itself, as in Step and Seconds.
    UiGame game_;
};

struct WinCase {
    const char* name;
    double step;
    bool click; // continue by hand at once rather than wait for the panel
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of WinCase.
// Failures then show the case's name rather than its bytes.
void PrintTo(const WinCase& c, std::ostream* os) {
    *os << c.name;
}

// googletest sets the parameter before it constructs the fixture, so GetParam() may already be
// used in the initializer.
class WinOnLevelZero : public Results, public ::testing::WithParamInterface<WinCase> {
protected:
    WinOnLevelZero() : Results(UiGame::Options{.step = GetParam().step, .today = kToday}) {}
};

TEST_P(WinOnLevelZero, TheWinPanelGoesOnToLevelOneByItselfOnce) {
    const WinCase& c = GetParam();
    game_.ToHall();
    game_.StartRun();
    game_.WinLevelZero();
    // The win panel comes some time after the level is won, so frames run until it is there.
    ASSERT_TRUE(StepUntil([] { return ui().GetPanel<PanelWin>() != nullptr; }, 3.5));
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelMain", "PanelWin"}));
    // The level is still 0 while the win panel stands; it moves on with the continue, not with the
    // win.
    EXPECT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 0);
    if (c.click) {
        game_.Click(kNormal + "PanelWin/btnContinue");
        EXPECT_EQ(ui().GetPanel<PanelWin>(), nullptr);
    } else {
        // At half the delay the panel must still be open, which tells a timed continue from one
        // that happens at once.
        game_->Seconds(PanelWin::kContinueDelay / 2);
        EXPECT_NE(ui().GetPanel<PanelWin>(), nullptr);
        game_->Seconds(PanelWin::kContinueDelay / 2);
        // One frame more, for a delay that falls due just after the frame that ends the second
        // half.
        game_->Step(1);
    }
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelMain"});
    game_->Seconds(0.5); // the delayed continue of a clicked panel finds it gone
    // The value 1 shows that a single continue counted: a second one from the timer would have
    // changed the level again.
    EXPECT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 1);
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelMain"});
    EXPECT_EQ(game_.Text(kMain + "panel/lvTxt"), "第2关");
    EXPECT_TRUE(Exists("Map2"));
    EXPECT_FALSE(Exists("Map1"));
    EXPECT_EQ(MainManager::Instance().State(), GameState::Runtime);
    EXPECT_FALSE(game_.Uncovered().empty());
}

// 1/64 is exact in binary and 1/60 is not, so the delay is tried with frame times that add up
// exactly and with ones that are rounded.
INSTANTIATE_TEST_SUITE_P(Ways, WinOnLevelZero,
                         ::testing::Values(WinCase{"Waits64", 1.0 / 64.0, false},
                                           WinCase{"Waits60", 1.0 / 60.0, false},
                                           WinCase{"Clicks64", 1.0 / 64.0, true}),
                         [](const ::testing::TestParamInfo<WinCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(Results, AWinOnLevelOneEndsTheDaysRunAtTheFinishPanel) {
    StartAtLevelOne();
    // The win is called directly, without playing the level out; what matters here is what follows
    // it.
    MainManager::Instance().WinHandle();
    ASSERT_TRUE(StepUntil([] { return ui().GetPanel<PanelFinish>() != nullptr; }, 3.5));
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelMain", "PanelFinish"}));
    // Here the level has moved on, to 2, before any button is pressed, unlike at the win panel,
    // where it waits for the continue.
    EXPECT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 2);

    game_.Click(kNormal + "PanelFinish/Button");
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
    // The level stays at 2 in the hall. This is how a finished run differs from a lost one, which
    // goes back to 0 and leaves the start button usable.
    EXPECT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 2);
    EXPECT_FALSE(Exists("Map2"));
    EXPECT_EQ(MainManager::Instance().State(), GameState::Stop);
    EXPECT_TRUE(game_.Active(kHall + "panel/Start/Tips"));
    EXPECT_TRUE(game_.Active(kHall + "panel/Start/Tips2"));
    EXPECT_FALSE(game_.Interactable(kHall + "panel/Start"));
}

// The parameter is the outcome of the video ad: "success" for one that is watched, "none" for no
// ad to show.
class Revive : public Results, public ::testing::WithParamInterface<const char*> {
protected:
    Revive() : Results(UiGame::Options{.ads = GetParam(), .today = kToday}) {}
};

TEST_P(Revive, TheFirstLossOffersOneReviveForAVideo) {
    // Turned into a std::string because == on two const char* compares addresses, not text.
    const bool watched = std::string(GetParam()) == "success";
    StartAtLevelOne();
    Lose<PanelFail>("PanelFail");
    ASSERT_TRUE(game_.Interactable(kNormal + "PanelFail/btnGet"));

    game_.Click(kNormal + "PanelFail/btnGet");
    // The fail panel closes and the level runs again at the click, before the outcome of the video
    // is known.
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelMain"});
    EXPECT_EQ(MainManager::Instance().State(), GameState::Runtime);
    game_->Seconds(kVideo);
    // A watched video empties the bar. Without one the bar stays full and the revive is not marked
    // as used.
    EXPECT_EQ(BarItems(), watched ? 0 : PanelBoxHandle::kSlots);
    EXPECT_EQ(engine::settings().GetInt(level_keys::kUserTips4), watched ? 1 : 0);
    // The toast must appear exactly when no video was shown, so one comparison covers both cases.
    EXPECT_EQ(game_.LogHas(std::string("toast: 暂无视频广告，请稍后再试")), !watched);
    if (!watched) return;

    // With the revive used up, the second loss opens the other panel, whose revive button cannot
    // be pressed.
    Lose<PanelFail2>("PanelFail2");
    EXPECT_FALSE(game_.Interactable(kNormal + "PanelFail2/btnGet"));
}

INSTANTIATE_TEST_SUITE_P(Ads, Revive, ::testing::Values("success", "none"));

// One way back to the hall: which of the two fail panels is open, and which of its two back
// buttons is pressed.
struct BackCase {
    bool revived; // the second loss of the run: PanelFail2
    const char* button;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << (c.revived ? "PanelFail2/" : "PanelFail/") << c.button;
}

// Runs with the fixture's default options. The revived cases need a video that succeeds under
// them, or the second loss would not reach PanelFail2.
class BackFromAFailPanel : public Results, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackFromAFailPanel, ReturnsToTheHallAndTheNextRunStartsAtLevelZero) {
    const BackCase& c = GetParam();
    StartAtLevelOne();
    Lose<PanelFail>("PanelFail");
    // The second panel can only be reached through a first loss and a revive; the wait lets the
    // video end before the bar is filled again.
    if (c.revived) {
        game_.Click(kNormal + "PanelFail/btnGet");
        game_->Seconds(kVideo);
        Lose<PanelFail2>("PanelFail2");
    }
    game_.Click(kNormal + (c.revived ? "PanelFail2/" : "PanelFail/") + c.button);
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
    // A loss sends the run from level 1 back to 0, and the start button stays usable for another
    // try.
    EXPECT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 0);
    EXPECT_FALSE(Exists("Map2"));
    EXPECT_EQ(MainManager::Instance().State(), GameState::Stop);
    EXPECT_TRUE(game_.Interactable(kHall + "panel/Start"));

    game_.StartRun();
    EXPECT_EQ(game_.Text(kMain + "panel/lvTxt"), "第1关");
    EXPECT_TRUE(Exists("Map1"));
    // In the revived cases the flag was 1 until here, so starting a run is what clears it.
    EXPECT_EQ(engine::settings().GetInt(level_keys::kUserTips4), 0) << "a new run may revive again";
}

// The settings and their feedback form, opened in the pause between the bar filling and the fail
// panel, close with the level: the hall's settings button opens them again on top.
class SettingsUnderAFailPanel : public Results, public ::testing::WithParamInterface<double> {
protected:
    SettingsUnderAFailPanel() : Results(UiGame::Options{.step = GetParam(), .today = kToday}) {}
};

TEST_P(SettingsUnderAFailPanel, CloseWithTheLevel) {
    StartAtLevelOne();
    game_.FillBarWithoutTriples();
    // No frames may be stepped by hand before this point: the settings have to be opened while the
    // pause still runs.
    ASSERT_EQ(ui().GetPanel<PanelFail>(), nullptr) << "the fail panel waits for its pause";
    game_.Click(kMain + "panel/backBtn");
    game_.Click(kNormal + "PanelGameSetting/Panel/middleBG/btnFeedback");
    ASSERT_TRUE(StepUntil([] { return ui().GetPanel<PanelFail>() != nullptr; }, 1.5));
    // The names stand in opening order, so the fail panel comes last, although two windows were
    // opened during its pause.
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelMain", "PanelGameSetting", "PanelFeedback", "PanelFail"}));

    // One press has to close all four panels, not just the fail panel and the level beneath it.
    game_.Click(kNormal + "PanelFail/btnBack2");
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
    game_.Click(kHall + "panel/Setting");
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelHall", "PanelGameSetting"}));
}

// Without a name generator googletest numbers the cases, so they end in /0 and /1.
INSTANTIATE_TEST_SUITE_P(Steps, SettingsUnderAFailPanel, ::testing::Values(1.0 / 60.0, 1.0 / 64.0));

INSTANTIATE_TEST_SUITE_P(Panels, BackFromAFailPanel,
                         ::testing::Values(BackCase{false, "btnBack1"}, BackCase{false, "btnBack2"},
                                           BackCase{true, "btnBack1"}, BackCase{true, "btnBack2"}),
                         [](const ::testing::TestParamInfo<BackCase>& i) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "Fail2_btnBack1" here and the slash only in PrintTo.
                             return std::string(i.param.revived ? "Fail2_" : "Fail_") + i.param.button;
                         });

} // namespace
