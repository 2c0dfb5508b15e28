// The cash-out ticker: a new line each time it wakes, a linear six-second scroll to its end
// point, then back to the "tip" pool, from which the next spawn wakes the same object.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "engine/engine.h"
#include "engine/statics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "shell/pool_manager.h"
#include "support/temp_dir.h"
#include "ui/scroll_tip_txt.h"
#include "ui/ui_behaviours.h"

namespace {

const glm::vec3 kStart(1500.0f, 1000.0f, 0.0f);

// A strip across the screen with an end point at its left and a hidden ticker to copy.
class Ticker : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Build, which has to know the component type "ScrollTipTxt" named in the
        // tree.
        RegisterUiBehaviours();
        engine::SceneObject* canvas = engine::world().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        // Proto is inactive, so it does not wake and its text stays empty; only its copies scroll.
        // Its endPos names the sibling "End".
        const nlohmann::json tree = nlohmann::json::parse(R"({
            "name": "Strip", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
            "children": [
                { "name": "End", "rect": { "pos": [-700, -124] } },
                { "name": "Proto", "active": false, "rect": { "size": [900, 80] },
                  "components": [{ "type": "Text" }, { "type": "ScrollTipTxt", "selfTxt": "Proto", "endPos": "End" }] }
            ]
        })");
        std::string error;
        auto built = engine::resources().Build(tree, true, &error);
        ASSERT_TRUE(built) << error;
        // The world takes over the built tree. The pointers kept by the fixture are plain
        // references into it and own nothing.
        strip = engine::world().Adopt(std::move(built), canvas);
        proto = strip->Find("Proto");
        // Read after the strip hangs under the canvas, because the position in the world depends
        // on the parents.
        end = strip->Find("End")->transform()->position();
    }
    // Static state outlives a single test, so it is reset here. TearDown runs before the fixture's
    // members are destroyed, while the engine still exists.
    void TearDown() override { engine::statics::ResetAll(); }

    // Takes a resting ticker if the pool has one, and otherwise a new copy of Proto, placed at
    // kStart.
    engine::SceneObject* Spawn() {
        return PoolManager::Instance().Spawn(ScrollTipTxt::kPool, *proto, kStart, strip->transform());
    }
    static std::string Line(const engine::SceneObject* o) { return o->GetComponent<engine::Text>()->text; }
    static int Resting() { return PoolManager::Instance().RestingCount(ScrollTipTxt::kPool); }

    // The game's assets, for the text tables the line is written from.
    testing_support::EngineFixture fixture{GAME_ASSETS};
    engine::SceneObject* strip = nullptr;
    engine::SceneObject* proto = nullptr;
    glm::vec3 end{0.0f};
};

class TickerTiming : public Ticker, public ::testing::WithParamInterface<double> {};

TEST_F(Ticker, EachWakeWritesANewLineWithAnIdAndOneOfTheThreeAmounts) {
    engine::SceneObject* tip = Spawn();
    // The first group catches the six-digit id, the second the amount.
    const std::regex shape("恭喜ID：(\\d{6})成功提现(\\d+)元");
    std::set<std::string> amounts, lines;
    for (int i = 0; i < 60; ++i) {
        // Switching the object off and on wakes it again without running a frame, so 60 lines come
        // from one ticker.
        tip->SetActive(false);
        tip->SetActive(true);
        const std::string line = Line(tip);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        const int id = std::stoi(m[1]);
        EXPECT_GE(id, 100000);
        EXPECT_LE(id, 299999);
        amounts.insert(m[2]);
        lines.insert(line);
    }
    // If the three amounts are equally likely, 60 draws miss one of them less than once in ten
    // billion runs.
    EXPECT_EQ(amounts, (std::set<std::string>{"150", "200", "300"}));
    // Lines are drawn at random and may repeat; up to nine repeats among the 60 are accepted.
    EXPECT_GT(lines.size(), 50u);
    EXPECT_EQ(Line(proto), "") << "the copy writes its own text";
    EXPECT_EQ(ScrollTipTxt::Line(123456, 200), "恭喜ID：123456成功提现200元");
}

TEST_P(TickerTiming, ScrollsLinearlyForSixSecondsThenRestsInThePoolAndComesBack) {
    const double step = GetParam();
    // Rounded rather than cut off, since a quotient just below a whole number would lose a frame.
    // The results are 360 frames at 1/60 and 384 at 1/64.
    const int frames = static_cast<int>(std::lround(ScrollTipTxt::kScrollSeconds / step));
    engine::SceneObject* tip = Spawn();
    const std::string first = Line(tip);

    fixture.Step(frames / 2, step);
    // Halfway in time has to be halfway along the path.
    EXPECT_NEAR(glm::distance(tip->transform()->position(), (kStart + end) * 0.5f), 0.0f, 0.5f);
    // Stops one frame short of the end: at 1/60, 180 and 179 make 359 of 360 frames.
    fixture.Step(frames / 2 - 1, step);
    EXPECT_TRUE(tip->activeSelf()) << "one frame before six seconds";
    EXPECT_EQ(Resting(), 0);
    fixture.Step(1, step);
    EXPECT_FALSE(tip->activeSelf());
    // The ticker rests exactly at its end point, so the last frame must neither fall short nor
    // overshoot.
    EXPECT_NEAR(glm::distance(tip->transform()->position(), end), 0.0f, 1e-3f);
    EXPECT_EQ(Resting(), 1);

    engine::SceneObject* again = Spawn();
    EXPECT_EQ(again, tip) << "the pool wakes the resting ticker";
    EXPECT_TRUE(again->activeSelf());
    // The reused object has to start from the beginning again, with its position and its line both
    // renewed.
    EXPECT_NEAR(glm::distance(again->transform()->position(), kStart), 0.0f, 1e-3f);
    EXPECT_NE(Line(again), first);
    EXPECT_EQ(Resting(), 0);
    // A second full scroll shows that the reused ticker also finds its way back to the pool.
    fixture.Step(frames, step);
    EXPECT_FALSE(again->activeSelf());
    EXPECT_EQ(Resting(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, TickerTiming, ::testing::Values(1.0 / 60.0, 1.0 / 64.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                             return i.param == 1.0 / 60.0 ? std::string("At60") : std::string("At64");
                         });

TEST_F(Ticker, PutAwayEarlyItStopsAndStartsOverWhenWokenAgain) {
    engine::SceneObject* tip = Spawn();
    // Without a step given, the fixture's default applies; the frame counts below add up to 384,
    // six seconds at 1/64.
    fixture.Step(100);
    PoolManager::Instance().Despawn(ScrollTipTxt::kPool, tip);
    const glm::vec3 stopped = tip->transform()->position();
    // 284 frames of the old scroll were left, so 400 are enough to show a scroll that had gone on.
    fixture.Step(400);
    EXPECT_EQ(tip->transform()->position(), stopped);
    EXPECT_EQ(Spawn(), tip);
    // An old scroll taken up again would have ended after 284 frames; only a new one is still
    // running after 383.
    fixture.Step(383);
    EXPECT_TRUE(tip->activeSelf()) << "a whole new scroll, not the rest of the old one";
    fixture.Step(1);
    EXPECT_FALSE(tip->activeSelf());
}

} // namespace
