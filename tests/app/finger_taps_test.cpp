// Taps on items with more than one finger, as on a phone: each finger that lands takes the item
// under it, while another rests on the screen too, and a tap that lands and lifts between two
// frames counts as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_state_report.h"
#include "app/scene_path.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {

struct Item {
    std::string path;
    std::string kind;
};

std::vector<Item> FreeItems(engine::Engine& eng) {
    std::vector<Item> out;
    const nlohmann::json s = GameStateReport(eng);
    for (const auto& h : s["heap"])
        if (h["active"] == true && h["flying"] == false && h["covered"] == 0)
            out.push_back({h["path"], h["kind"]});
    return out;
}

// The bar's slots that hold an item ("nont" is an empty one).
std::size_t InBar(engine::Engine& eng) {
    std::size_t n = 0;
    const nlohmann::json s = GameStateReport(eng);
    for (const auto& slot : s["bar"])
        n += slot != "nont";
    return n;
}

glm::vec2 ScreenOf(engine::Engine& eng, const std::string& path) {
    engine::SceneObject* o = FindByScenePath(eng.world(), path);
    engine::Camera* cam = engine::Camera::main();
    EXPECT_TRUE(o && cam) << path;
    return o && cam ? glm::vec2(cam->WorldToScreenPoint(o->transform()->position())) : glm::vec2(0.0f);
}

void Finger(engine::Engine& eng, bool down, glm::vec2 at, int finger) {
    eng.input().Queue(down ? engine::InputEvent::PointerDown(at, 0, finger)
                           : engine::InputEvent::PointerUp(at, 0, finger));
}

} // namespace

class FingerTaps : public testing::TestWithParam<double> {};

TEST_P(FingerTaps, EachFingerThatLandsTakesItsItem) {
    GameHarness game(GameHarness::Options{.step = GetParam()});
    game->Seconds(2.1); // the loading count
    ASSERT_TRUE(game->Click("Main/Canvas/Normal/PanelHall/panel/Start"));
    game->Seconds(0.5);
    engine::Engine& eng = game->engine();
    ASSERT_EQ(InBar(eng), 0u);

    // A thumb lands on one item and stays; past the tap lock another finger takes a second one.
    const Item first = FreeItems(eng).at(0);
    const glm::vec2 thumb = ScreenOf(eng, first.path);
    Finger(eng, true, thumb, 0);
    game->Step(1);
    game->Seconds(0.5);
    ASSERT_EQ(InBar(eng), 1u) << "the thumb took nothing";
    const Item second = FreeItems(eng).at(0);
    const glm::vec2 other = ScreenOf(eng, second.path);
    Finger(eng, true, other, 1);
    game->Step(1);
    game->Seconds(0.5);
    EXPECT_EQ(InBar(eng), 2u) << "a finger that lands while the thumb rests takes nothing";
    Finger(eng, false, other, 1);
    Finger(eng, false, thumb, 0);
    game->Step(1);

    // A quick tap: down and up come in before the next frame. Three of a kind would break.
    std::vector<Item> free = FreeItems(eng);
    if (first.kind == second.kind) std::erase_if(free, [&](const Item& i) { return i.kind == first.kind; });
    ASSERT_FALSE(free.empty());
    const glm::vec2 tap = ScreenOf(eng, free.front().path);
    Finger(eng, true, tap, 0);
    Finger(eng, false, tap, 0);
    game->Step(1);
    game->Seconds(0.5);
    EXPECT_EQ(InBar(eng), 3u) << "a tap within one frame took nothing";
}

INSTANTIATE_TEST_SUITE_P(Steps, FingerTaps, testing::Values(1.0 / 60.0, 1.0 / 64.0),
                         [](const testing::TestParamInfo<double>& p) {
                             return p.param == 1.0 / 60.0 ? std::string("Step60") : std::string("Step64");
                         });
