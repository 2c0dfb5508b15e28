// The advert flows: rewarded videos paid once, 0.1 s of real time after the SDK's "success", and
// the buttons steered by the game control configuration.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "sdk/android_manager.h"
#include "sdk/listener_adapter.h"
#include "sdk/zo_game.h"
#include "sdk_test_support.h"
#include "support/game_harness.h"

using sdk_test::FakeRuntime;

namespace {

// Fixture for a started game on a fake Java runtime. The runtime is installed before the game is
// built, and the calls recorded up to then are cleared, so a test's exact call lists hold only
// what the test itself caused.
class ZoGameAds : public sdk_test::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        JavaRuntime::SetCurrent(&runtime);
        game = std::make_unique<testing_support::GameHarness>();
        ASSERT_NE(ZoGame::manager(), nullptr);
        runtime.activity->calls.clear();
    }
    void TearDown() override {
        // The game is destroyed while the fake runtime, a member of this fixture, still exists.
        game.reset();
        SdkTest::TearDown();
    }
    // The SDK answers the latest rewarded video.
    void Answer(const std::string& text) {
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_FALSE(runtime.activity->listeners.empty());
        // Answering twice without a new video reaches the same listener again, which the
        // repeated-success test relies on.
        runtime.activity->listeners.back()->Call("CallBack", {text});
    }
    int Toasts() const {
        int n = 0;
        for (const auto& c : runtime.activity->calls)
            n += c == "showToast(暂无视频广告，请稍后再试)" ? 1 : 0;
        return n;
    }

    FakeRuntime runtime;
    std::unique_ptr<testing_support::GameHarness> game;
};

class ZoGameOpenAd : public ZoGameAds, public ::testing::WithParamInterface<float> {};

TEST_P(ZoGameOpenAd, TheRewardComesOneTenthOfARealSecondAfterSuccess) {
    // At time scale 0 a delay in scaled time would never end, so the paused case proves that the
    // wait counts real time.
    engine::time().timeScale = GetParam();
    int paid = 0;
    ZoGame::OpenAd([&] { ++paid; });
    EXPECT_EQ(runtime.activity->calls,
              std::vector<std::string>{"ShowRewardVideoAd(com.vexor.hostplayer.listen.RewardListener)"});
    (*game)->Step(3); // the video plays
    Answer("success");
    (*game)->Step(6); // 6/64 s < 0.1 s
    EXPECT_EQ(paid, 0);
    (*game)->Step(1);
    // The seventh frame brings the wait to 7/64 = 0.109 s, the first sum past 0.1 s.
    EXPECT_EQ(paid, 1);
    (*game)->Step(64);
    EXPECT_EQ(paid, 1);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, ZoGameOpenAd, ::testing::Values(1.0f, 0.0f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // float is turned into a word.
                             return i.param == 0.0f ? std::string("Paused") : std::string("Running");
                         });

TEST_F(ZoGameAds, ASecondSuccessLogsARepeatedCallAndPaysNothingMore) {
    int paid = 0;
    ZoGame::OpenAd([&] { ++paid; });
    Answer("success");
    // No frame has passed, so this second success arrives while the first reward is still waiting.
    Answer("success");
    (*game)->Step(20);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(sdk_test::LogLines(engine::LogType::Error), std::vector<std::string>{"Android 重复调用"});
    // A new call has a lock of its own.
    ZoGame::OpenAd([&] { paid += 10; });
    Answer("success");
    (*game)->Step(20);
    // The second callback adds 10, so 1 + 10 shows that each callback ran exactly once.
    EXPECT_EQ(paid, 11);
}

TEST_F(ZoGameAds, AnyOtherAnswerShowsTheNoVideoToastAndPaysNothing) {
    int paid = 0;
    ZoGame::OpenAd([&] { ++paid; });
    Answer("fail");
    // An empty answer counts as a failure too, hence two toasts below.
    Answer("");
    (*game)->Step(20);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Toasts(), 2);
    // A failure does not lock: success still pays.
    Answer("success");
    (*game)->Step(20);
    EXPECT_EQ(paid, 1);
}

struct ShowAdCase {
    const char* conf; // the configuration the SDK answers for the key
    // True when the callback runs before ShowAd returns, with no frame stepped.
    bool paysAtOnce;
    const char* advert; // the Java advert call, or "" for none
};
void PrintTo(const ShowAdCase& c, std::ostream* os) {
    *os << '"' << c.conf << '"';
}

class ZoGameShowAd : public ZoGameAds, public ::testing::WithParamInterface<ShowAdCase> {};

// The configuration reads as mode+percent. Mode 0 pays without an advert, mode 1 pays and may add
// an interstitial, mode 2 pays only through the video, and mode 3 pays or does nothing. Percents 0
// and 100 make the outcome certain, as a draw from 1 to 100 is never <= 0 and always <= 100. An
// empty configuration pays at once, so it is not replaced by the default "2+100", which would show
// a video.
TEST_P(ZoGameShowAd, TheConfigurationDecidesHowTheButtonPays) {
    const ShowAdCase& c = GetParam();
    runtime.activity->conf["2"] = c.conf;
    int paid = 0;
    ZoGame::ShowAd(
        "2", [&] { ++paid; }, "2+100");
    EXPECT_EQ(paid, c.paysAtOnce ? 1 : 0);
    std::vector<std::string> adverts;
    // The configuration queries are left out by their prefix; any other call, a toast included,
    // would fail the comparison.
    for (const auto& call : runtime.activity->calls)
        if (call.rfind("obtainGameControlConf", 0) != 0) adverts.push_back(call);
    EXPECT_EQ(adverts, std::string(c.advert).empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.advert});
    if (std::string(c.advert).starts_with("ShowRewardVideoAd")) {
        Answer("success");
        (*game)->Step(7);
        EXPECT_EQ(paid, 1) << "the video pays on success";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ZoGameShowAd,
    ::testing::Values(ShowAdCase{"0+0", true, ""}, ShowAdCase{"0+100", true, ""}, ShowAdCase{"1+0", true, ""},
                      ShowAdCase{"1+100", true, "ShowInterstitialAd()"}, ShowAdCase{"2+0", false, ""},
                      ShowAdCase{"2+100", false,
                                 "ShowRewardVideoAd(com.vexor.hostplayer.listen.RewardListener)"},
                      ShowAdCase{"3+100", true, ""}, ShowAdCase{"3+0", false, ""}, ShowAdCase{"", true, ""},
                      // malformed: abandoned where it fails, what ran before stays done
                      ShowAdCase{"x+100", false, ""}, ShowAdCase{"2", false, ""}, ShowAdCase{"1", true, ""},
                      ShowAdCase{"1+y", true, ""}, ShowAdCase{"2+", false, ""},
                      ShowAdCase{" 1 + 100 ", true, "ShowInterstitialAd()"}),
    [](const ::testing::TestParamInfo<ShowAdCase>& i) { return "conf_" + sdk_test::TestName(i.param.conf); });

TEST_F(ZoGameAds, ShowAdDrawsFromOneToAHundredAgainstThePercent) {
    runtime.activity->conf["3"] = "1+37";
    int shown = 0;
    int expected = 0;
    for (int i = 0; i < 200; ++i) {
        // Drawing from a copy leaves the shared generator where it was, so ShowAd gets the same
        // number. This holds only while Range(1, 101) is the first draw it makes: 37 shows the
        // advert, 38 does not.
        engine::Random copy = engine::random(); // the draw the call is about to make
        expected += copy.Range(1, 101) <= 37 ? 1 : 0;
        runtime.activity->calls.clear();
        int paid = 0;
        ZoGame::ShowAd(
            "3", [&] { ++paid; }, "2+100");
        ASSERT_EQ(paid, 1);
        for (const auto& call : runtime.activity->calls)
            shown += call == "ShowInterstitialAd()" ? 1 : 0;
        // Comparing the running totals after each call names the first call that differs.
        EXPECT_EQ(shown, expected) << "call " << i;
    }
    // About 200 * 0.37 = 74 adverts are expected; the wide bounds only rule out draws that nearly
    // always fall on one side.
    EXPECT_GT(expected, 40);
    EXPECT_LT(expected, 110);
}

TEST_F(ZoGameAds, TheDefaultIsUsedWhenTheKeyIsNotConfigured) {
    int paid = 0;
    ZoGame::ShowAd(
        "4", [&] { ++paid; }, "2+100");
    EXPECT_EQ(paid, 0);
    // The SDK is asked first and is handed the default, which it answers here because key 4 has no
    // entry; mode 2 at 100 percent then shows the video.
    EXPECT_EQ(runtime.activity->calls.front(), "obtainGameControlConf(4,2+100)");
    EXPECT_EQ(runtime.activity->calls.back(),
              "ShowRewardVideoAd(com.vexor.hostplayer.listen.RewardListener)");
    Answer("fail");
    EXPECT_EQ(Toasts(), 1);
    EXPECT_EQ(paid, 0);
}

} // namespace
