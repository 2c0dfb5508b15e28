// Leaving a level while the bar's checks after a landing are pending: what the level left
// behind must not run, and the panels fit.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "puzzle/box_handle.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "ui/panel_main.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"

using ui_test::kMain;
using ui_test::kNormal;
using ui_test::ui;
using ui_test::UiGame;

namespace {

using Names = std::vector<std::string>;
// This button exists only while the settings panel is open, so GiveUp has to open that panel
// first.
const std::string kGiveUp = kNormal + "PanelGameSetting/Panel/middleBG/Button";

// Leaves the level in two clicks: backBtn opens the settings over the level, and the button inside
// them closes the run.
void GiveUp(UiGame& game) {
    game.Click(kMain + "panel/backBtn");
    game.Click(kGiveUp);
}

void RestartLevel(UiGame& game) {
    game.Click(kMain + "panel/BtnRestart");
}

struct LandingCase {
    const char* name;
    double step;
    // The same count means a different time at each step: 16 frames at 1/60 s are 0.267 s, and 17
    // frames at 1/64 s are 0.266 s.
    int wait; // frames between the landing and the first click
    bool giveUp;
};

void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.name;
}

class LeaveAfterALanding : public ::testing::TestWithParam<LandingCase> {
protected:
    LeaveAfterALanding() : game_(UiGame::Options{.step = GetParam().step}) {}
    UiGame game_;
};

TEST_P(LeaveAfterALanding, DropsTheBarsPendingChecks) {
    const LandingCase& c = GetParam();
    game_.ToHall();
    game_.StartRun();
    const std::vector<std::string> free = game_.Uncovered();
    ASSERT_FALSE(free.empty());
    std::string error;
    ASSERT_TRUE(game_->Tap(free.front(), &error)) << error;
    // Stepping one frame at a time stops at the first frame with nothing in flight, so the wait is
    // counted from the landing itself.
    while (MainManager::Instance().BoxFaying != 0)
        game_->Step(1);
    game_->Step(c.wait);
    if (c.giveUp)
        GiveUp(game_);
    else
        RestartLevel(game_);
    // A whole second gives a check left over from the landing time to fire before anything is
    // read.
    game_->Seconds(1.0);

    MainManager& mm = MainManager::Instance();
    EXPECT_EQ(mm.BoxFaying, 0);
    if (c.giveUp) {
        // The whole list is compared, so a fail panel or a next level opened by a late check would
        // show up as a wrong list.
        EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
        EXPECT_EQ(mm.State(), GameState::Stop);
    } else {
        EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelMain"});
        EXPECT_EQ(mm.State(), GameState::Runtime);
        // The tapped item had already landed in a slot, so a rebuilt level must show every slot
        // empty again.
        for (const BoxData& slot : ui().GetPanel<PanelMain>()->boxHandle->m_listBox)
            EXPECT_EQ(slot.type, BoxType::nont);
    }
}

// Each exit is tried at both frame steps, once right at the landing and once about 0.3 s later.
INSTANTIATE_TEST_SUITE_P(Moments, LeaveAfterALanding,
                         ::testing::Values(LandingCase{"GiveUpAtOnce60", 1.0 / 60.0, 0, true},
                                           LandingCase{"GiveUpLate60", 1.0 / 60.0, 16, true},
                                           LandingCase{"GiveUpAtOnce64", 1.0 / 64.0, 0, true},
                                           LandingCase{"GiveUpLate64", 1.0 / 64.0, 17, true},
                                           LandingCase{"RestartAtOnce60", 1.0 / 60.0, 0, false},
                                           LandingCase{"RestartLate60", 1.0 / 60.0, 18, false},
                                           LandingCase{"RestartAtOnce64", 1.0 / 64.0, 0, false},
                                           LandingCase{"RestartLate64", 1.0 / 64.0, 19, false}),
                         [](const ::testing::TestParamInfo<LandingCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
