// The advert test buttons: each opens its kind of advert through the SDK's bridge, and the
// in-layout advert is placed by the box that marks it, in thousandths of the screen.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/statics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "sdk/zo_game.h"
#include "sdk_test_support.h"
#include "support/game_harness.h"
#include "support/temp_dir.h"
#include "ui/ui_behaviours.h"
#include "ui/ui_handle.h"

namespace {

// The last four figures are the expected result in thousandths: left and top give the pivot, with
// top counted downwards from the upper edge.
struct HandlePlaceCase {
    const char* name;
    int screenW, screenH;
    glm::vec2 pos, size; // the box, in canvas units from the screen's centre
    int width, height, left, top;
};

void PrintTo(const HandlePlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public ::testing::TestWithParam<HandlePlaceCase> {};

// A test scene: a full-screen panel with the handle and its box.
UIHandle* BuildPanel(glm::vec2 pos, glm::vec2 size) {
    // Builds the panel from a template, so that adBox is bound through the child's name as in a
    // real panel. Gives null when the build fails; the caller has to check.
    RegisterUiBehaviours();
    engine::SceneObject* canvas = engine::world().CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::Canvas>();
    nlohmann::json tree = nlohmann::json::parse(R"({
        "name": "Test", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        "components": [{ "type": "UIHandle", "adBox": "AdBox" }],
        "children": [{ "name": "AdBox", "rect": {} }]
    })");
    // The box's rect is filled in before Build, which reads the finished tree.
    tree["children"][0]["rect"] = {{"pos", {pos.x, pos.y}}, {"size", {size.x, size.y}}};
    std::string error;
    auto built = engine::resources().Build(tree, true, &error);
    // EXPECT, because a fatal check cannot be used in a function that returns a value.
    EXPECT_TRUE(built) << error;
    return built ? engine::world().Adopt(std::move(built), canvas)->GetComponent<UIHandle>() : nullptr;
}

// For UpAndLeft the canvas is 1080 by 2248 with its origin in the centre. Left is (540 - 270) /
// 1080 = 250 thousandths, and top is (1124 - 800) / 2248 = 144.1, cut to 144. The 720 by 1600
// screen has a canvas 1080 * 1600 / 720 = 2400 units tall, so a box at y -600 sits at (1200 + 600)
// / 2400 = 750.
TEST_P(Placement, TheFiguresAreTheBoxsSizeAndPivotInThousandthsOfTheScreen) {
    const HandlePlaceCase& c = GetParam();
    testing_support::EngineFixture fixture;
    // The screen gets its size before the canvas is made and the frame is run.
    engine::screen().width = c.screenW;
    engine::screen().height = c.screenH;
    UIHandle* handle = BuildPanel(c.pos, c.size);
    ASSERT_NE(handle, nullptr);
    fixture.Step(1);
    handle->OpenExpress();
    EXPECT_EQ(handle->percentWidth, c.width);
    EXPECT_EQ(handle->percentHeight, c.height);
    EXPECT_EQ(handle->percentLeft, c.left);
    EXPECT_EQ(handle->percentTop, c.top);
    engine::statics::ResetAll();
}

// The canvas is 1080 units wide: a taller screen has a taller canvas, not a narrower one.
INSTANTIATE_TEST_SUITE_P(
    Boxes, Placement,
    ::testing::Values(
        HandlePlaceCase{"CentredOnTheReferenceScreen", 1080, 2248, {0, 0}, {900, 300}, 833, 133, 500, 500},
        HandlePlaceCase{"UpAndLeft", 1080, 2248, {-270, 800}, {540, 562}, 500, 250, 250, 144},
        HandlePlaceCase{"TallerScreen", 1080, 2400, {0, 0}, {900, 300}, 833, 125, 500, 500},
        HandlePlaceCase{"SmallerTallerScreen", 720, 1600, {0, -600}, {900, 300}, 833, 125, 500, 750}),
    [](const ::testing::TestParamInfo<HandlePlaceCase>& i) { return std::string(i.param.name); });

// The expected call is the method's name with its arguments written out, so a wrong argument fails
// the test as well as a wrong method.
struct AdCase {
    const char* name;
    std::function<void(UIHandle&)> press;
    std::string call; // what the Java activity is asked
};

void PrintTo(const AdCase& c, std::ostream* os) {
    *os << c.name;
}

// The main scene with a stand-in Java activity that records what it is asked.
class AdScene : public sdk_test::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        JavaRuntime::SetCurrent(&runtime);
        game = std::make_unique<testing_support::GameHarness>();
        ASSERT_NE(ZoGame::manager(), nullptr);
        runtime.activity->calls.clear();
    }
    void TearDown() override {
        // The game goes before the base class tears down what it ran on.
        game.reset();
        SdkTest::TearDown();
    }

    // Declared before the game, so it is destroyed after it.
    sdk_test::FakeRuntime runtime;
    std::unique_ptr<testing_support::GameHarness> game;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second gtest Test
// base beside the one AdScene already has.
class AdButtons : public AdScene, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdButtons, EachButtonOpensItsAdvert) {
    engine::SceneObject* panel =
        engine::world().CreateObject("Test", engine::world().Find("Main/Canvas"), true);
    auto* handle = panel->AddComponent<UIHandle>();
    engine::SceneObject* box = engine::world().CreateObject("AdBox", panel, true);
    // The cast is valid only because this object's transform is a RectTransform, which sizeDelta
    // and adBox need.
    auto* rect = static_cast<engine::RectTransform*>(box->transform());
    rect->sizeDelta = {900.0f, 300.0f};
    handle->adBox = rect;
    GetParam().press(*handle);
    // Comparing the whole list also proves that the button made exactly one call.
    EXPECT_EQ(runtime.activity->calls, std::vector<std::string>{GetParam().call});
}

// The Express figures go out as left, top, width, height: a centred box gives 500,500 and its 900
// by 300 units give 833,133 on a canvas of 1080 by 2248.
INSTANTIATE_TEST_SUITE_P(
    Buttons, AdButtons,
    ::testing::Values(
        AdCase{"Banner", [](UIHandle& h) { h.CallBanner(); }, "ShowBannerAd()"},
        AdCase{"NativeBanner", [](UIHandle& h) { h.CallNativeBanner(); }, "ShowNativeBannerAd(100)"},
        AdCase{"Inters", [](UIHandle& h) { h.CallInters(); }, "ShowInterstitialAd()"},
        AdCase{"NativeInters", [](UIHandle& h) { h.CallNativeInters(); }, "ShowNativeInterstitialAd()"},
        AdCase{"RewardedVideo", [](UIHandle& h) { h.OpenAD(); },
               "ShowRewardVideoAd(com.vexor.hostplayer.listen.RewardListener)"},
        AdCase{"Express", [](UIHandle& h) { h.OpenExpress(); }, "ShowNativeAd(500,500,833,133)"}),
    [](const ::testing::TestParamInfo<AdCase>& i) { return std::string(i.param.name); });

TEST_F(AdScene, WithoutABoxTheExpressAdvertIsNotOpenedAndSaysWhy) {
    auto* handle = engine::world()
                       .CreateObject("Test", engine::world().Find("Main/Canvas"), true)
                       ->AddComponent<UIHandle>();
    // adBox was not set here. No call may reach the activity, and the reason is logged once.
    handle->OpenExpress();
    EXPECT_TRUE(runtime.activity->calls.empty());
    EXPECT_EQ(sdk_test::LogCount("UIHandle: no adBox to place the express advert by; it is not opened"), 1);
}

} // namespace
