// The loading panel counts to 100 % in two seconds and hands over to the hall.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "engine/engine.h"
#include "engine/ui/image.h"
#include "ui/panel_hall.h"
#include "ui/panel_load.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"

using ui_test::kNormal;
using ui_test::UiGame;

namespace {

struct LoadCase {
    const char* name;
    double step;
    // At 1/64 s the hall is due on frame 2 * 64 = 128, and at 1/60 s on frame 2 * 60 = 120.
    int hallFrame; // the frame whose game time reaches 2 s; the first frame counts
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class Loading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(Loading, CountsToAHundredAndTheHallReplacesItAtTwoSeconds) {
    const LoadCase& c = GetParam();
    // Creating the game already runs the first frame, which is why the loop starts counting at 1
    // without a step.
    UiGame game(UiGame::Options{.step = c.step});
    const std::string load = kNormal + "PanelLoad/";
    // One to three digits, a point and exactly one decimal: 7.5% and 100.0% match, 7% does not.
    const std::regex shape(R"(\d{1,3}\.\d%)");
    float last = 0.0f;
    for (int frame = 1;; ++frame) { // frames run so far
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(UIManager::Instance().GetPanel<PanelHall>(), nullptr);
        const std::string text = game.Text(load + "Text");
        ASSERT_TRUE(std::regex_match(text, shape)) << text;
        // stof stops at the percent sign, so 37.5% is read as 37.5.
        const float shown = std::stof(text);
        EXPECT_GE(shown, last);
        if (frame == 1) {
            EXPECT_LT(shown, 2.0f) << "starts from 0.0%";
        }
        const auto* fill = game->engine().world().Find(load + "Progress")->GetComponent<engine::Image>();
        // The text is rounded to one decimal and may be up to 0.05 away from the bar; the extra
        // 1e-4 absorbs float error.
        EXPECT_NEAR(fill->fillAmount() * 100.0f, shown, 0.05f + 1e-4f);
        last = shown;
        // Stops one frame short of the handover: with hallFrame 128 the loop ends at frame 127,
        // and the single step after it is frame 128.
        if (frame + 1 == c.hallFrame) break;
        game->Step(1);
    }
    // The full count is already on screen one frame before the hall appears.
    EXPECT_EQ(game.Text(load + "Text"), "100.0%");
    EXPECT_EQ(UIManager::Instance().GetPanel<PanelHall>(), nullptr);

    game->Step(1);
    EXPECT_NE(UIManager::Instance().GetPanel<PanelHall>(), nullptr);
    EXPECT_EQ(UIManager::Instance().GetPanel<PanelLoad>(), nullptr);
    // The manager forgetting the panel is not enough; its object must have left the scene too.
    EXPECT_EQ(game->engine().world().Find(kNormal + "PanelLoad"), nullptr);
    EXPECT_NE(game->engine().world().Find(kNormal + "PanelHall"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Steps, Loading,
                         ::testing::Values(LoadCase{"Step64", 1.0 / 64.0, 128},
                                           LoadCase{"Step60", 1.0 / 60.0, 120}),
                         [](const ::testing::TestParamInfo<LoadCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
