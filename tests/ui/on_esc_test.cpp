// The back key, and Escape with nothing to close: on a phone's channel they ask the SDK's exit
// dialog, and only "yes" quits; on a desktop, or before the SDK's bridge is up, they do nothing.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/engine.h"
#include "sdk/sdk_loader.h"
#include "sdk_test_support.h"
#include "support/game_harness.h"
#include "ui/on_esc.h"

using sdk_test::FakeSdk;

namespace {

struct PlatformCase {
    const char* name;
    bool activity; // the Java activity is there to say its platform
    std::string platform;
    // Whether a press is expected to open the exit dialog. It also decides how far the test body
    // runs.
    bool asks;
};

void PrintTo(const PlatformCase& c, std::ostream* os) {
    *os << c.name;
}

class BackKey : public sdk_test::SdkTest,
                public ::testing::WithParamInterface<std::tuple<PlatformCase, const char* /*key*/>> {
protected:
    const PlatformCase& platform() const { return std::get<0>(GetParam()); }
    void SetUp() override {
        SdkTest::SetUp();
        runtime.activity->platform = platform().platform;
        if (platform().activity) JavaRuntime::SetCurrent(&runtime);
        game = std::make_unique<testing_support::GameHarness>();
        SdkLoader::init();
        FakeSdk::Reset();
    }
    void TearDown() override {
        game.reset();
        SdkTest::TearDown();
    }
    void PressBack() {
        (*game)->Key(std::get<1>(GetParam()), GameSession::Phase::Down);
        (*game)->Step(1);
        (*game)->Key(std::get<1>(GetParam()), GameSession::Phase::Up);
        (*game)->Step(1);
    }
    std::size_t Dialogs() const { return FakeSdk::CallsTo("Zogame_Games_openExitGame").size(); }

    // Declared before the game, so it is destroyed after it.
    sdk_test::FakeRuntime runtime;
    std::unique_ptr<testing_support::GameHarness> game;
};

TEST_P(BackKey, APhoneAsksTheExitDialogAndQuitsOnlyOnYes) {
    engine::Engine& e = (*game)->engine();
    const engine::SceneObject* holder = e.world().FindRoot("OnEsc");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->persistent()) << "it outlives a scene change";

    PressBack();
    (*game)->Key("Q", GameSession::Phase::Down); // another key asks nothing
    (*game)->Step(2);
    ASSERT_EQ(Dialogs(), platform().asks ? 1u : 0u);
    if (!platform().asks) {
        EXPECT_FALSE(e.quitRequested());
        return;
    }
    FakeSdk::AnswerExitDialog(false, false);
    (*game)->Step(5);
    EXPECT_FALSE(e.quitRequested()) << "declined: the game goes on";

    PressBack();
    EXPECT_EQ(Dialogs(), 2u);
    PressBack(); // while the dialog is up: the same question again, which the SDK keeps as one
    EXPECT_EQ(Dialogs(), 3u);
    FakeSdk::AnswerExitDialog(true, false);
    EXPECT_TRUE(e.quitRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, BackKey,
    ::testing::Combine(::testing::Values(PlatformCase{"Oppo", true, "oppoAd", true},
                                         PlatformCase{"Xiaomi", true, "xiaomiAd", true},
                                         PlatformCase{"Desktop", true, OnEsc::kDesktopPlatform, false},
                                         PlatformCase{"NoBridgeYet", false, "oppoAd", false}),
                       ::testing::Values(OnEsc::kBackKey, OnEsc::kEscapeKey)),
    [](const ::testing::TestParamInfo<std::tuple<PlatformCase, const char*>>& i) {
        return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param);
    });

} // namespace
