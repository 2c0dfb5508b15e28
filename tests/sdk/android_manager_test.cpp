// The Java bridge: the bridge object's start, every Java call it makes, what it does without the
// activity, and the façade without the bridge.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "sdk/android_manager.h"
#include "sdk/listener_adapter.h"
#include "sdk/zo_game.h"
#include "sdk_test_support.h"
#include "support/game_harness.h"

using sdk_test::BareGame;
using sdk_test::FakeRuntime;

namespace {

// Tests build their game inside the test body, after SetUp has installed the fake runtime, so the
// bridge finds that runtime as it starts. A test that needs another runtime or activity changes it
// before creating the harness.
class AndroidManagerTest : public sdk_test::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        JavaRuntime::SetCurrent(&runtime);
    }
    // A fixture member outlives the game made in the test body, so the pointer given to SetCurrent
    // stays valid while that game is torn down.
    FakeRuntime runtime;
};

// One row of the table test: call receives the running bridge, expected is the text the fake
// activity records for it, and label is used just to name the row when a check fails.
struct JavaCallCase {
    const char* label;
    std::function<void(AndroidManager&)> call;
    const char* expected; // the Java call on the activity
};

TEST_F(AndroidManagerTest, StartKeepsTheObjectRenamesItAndTakesTheActivity) {
    testing_support::GameHarness game;
    AndroidManager* m = ZoGame::manager();
    ASSERT_NE(m, nullptr);
    // Pointer equality, not just non-null: the other tests read runtime.activity->calls to see
    // what the bridge did, which works because both hold the same object.
    EXPECT_EQ(m->AUM, runtime.activity);
    EXPECT_EQ(m->gameObject()->name(), "AndroidManaager");
    EXPECT_TRUE(m->gameObject()->persistent());
    // FindRoot looks the object up by this exact spelling, so a change to the name breaks lookups
    // by string. Finding it here also shows that the object sits at the root of the world.
    EXPECT_EQ(engine::world().FindRoot("AndroidManaager"), m->gameObject());
    // It lives on through a scene switch.
    engine::world().DestroyScene();
    // DestroyScene is followed by FreeDestroyed so that the lookups below run after the destroyed
    // objects are released, not while they are just marked for it.
    engine::world().FreeDestroyed();
    // Shows that the scene is really gone; without this the bridge's survival on the next line
    // would prove nothing.
    EXPECT_EQ(engine::world().FindRoot("Main"), nullptr);
    EXPECT_EQ(engine::world().FindRoot("AndroidManaager"), m->gameObject());
    EXPECT_EQ(ZoGame::manager(), m);
}

TEST_F(AndroidManagerTest, EachOperationCallsItsJavaMethod) {
    testing_support::GameHarness game;
    AndroidManager& m = *ZoGame::manager();
    // Operations that return a value check it inside their own lambda, so a row covers both the
    // Java call and the answer. For ObtainGameControlConf("5", "2+100") no entry is set for "5",
    // so the fallback "2+100" comes back.
    const std::vector<JavaCallCase> cases = {
        {"OpenAdBanner", [](AndroidManager& a) { a.OpenAdBanner(); }, "ShowBannerAd()"},
        {"OpenAdNativeBanner", [](AndroidManager& a) { a.OpenAdNativeBanner(100); },
         "ShowNativeBannerAd(100)"},
        {"CloseAdBanner", [](AndroidManager& a) { a.CloseAdBanner(); }, "closeBannerAd()"},
        {"OpenAdInters", [](AndroidManager& a) { a.OpenAdInters(); }, "ShowInterstitialAd()"},
        {"OpenAdNativeInters", [](AndroidManager& a) { a.OpenAdNativeInters(); },
         "ShowNativeInterstitialAd()"},
        {"OpenAdSplash", [](AndroidManager& a) { a.OpenAdSplash(); }, "ShowSplashAd()"},
        {"OpenAdExpress", [](AndroidManager& a) { a.OpenAdExpress(1, 2, 3, 4); }, "ShowNativeAd(1,2,3,4)"},
        {"ClostExpressAd", [](AndroidManager& a) { a.ClostExpressAd(); }, "closeNativeAd()"},
        {"IsAdReady", [](AndroidManager& a) { EXPECT_TRUE(a.IsAdReady()); }, "isReady()"},
        {"ShowToast", [](AndroidManager& a) { a.ShowToast("提交成功"); }, "showToast(提交成功)"},
        {"JumpLeisureSubject", [](AndroidManager& a) { a.JumpLeisureSubject(); }, "jumpLeisureSubject()"},
        {"ShowPrivacyPolicy", [](AndroidManager& a) { a.ShowPrivacyPolicy(); }, "showPrivacyPolicy()"},
        {"ShowUserAgreement", [](AndroidManager& a) { a.ShowUserAgreement(); }, "showUserAgreement()"},
        {"ShowFeedback", [](AndroidManager& a) { a.ShowFeedback(); }, "showFeedback()"},
        {"GetPlatformName", [](AndroidManager& a) { EXPECT_EQ(a.GetPlatformName(), "desktop"); },
         "queryPlatform()"},
        {"OrdinaryEvent", [](AndroidManager& a) { a.OrdinaryEvent("level_1"); }, "ordinaryEvent(level_1)"},
        {"GetBangHeight", [](AndroidManager& a) { EXPECT_EQ(a.GetBangHeight(), 42); }, "obtainBangsHeight()"},
        {"OpenStoreReviewPage", [](AndroidManager& a) { EXPECT_TRUE(a.OpenStoreReviewPage()); },
         "openStoreReviewPage()"},
        {"ObtainGameControlConf",
         [](AndroidManager& a) { EXPECT_EQ(a.ObtainGameControlConf("5", "2+100"), "2+100"); },
         "obtainGameControlConf(5,2+100)"},
        {"OpenAd", [](AndroidManager& a) { a.OpenAd([](const std::string&) {}); },
         "ShowRewardVideoAd(com.vexor.hostplayer.listen.RewardListener)"},
    };
    for (const auto& c : cases) {
        // Cleared per row because the list keeps growing: the "ShowNativeBannerAd(100)" of one row
        // would otherwise stand before the "closeBannerAd()" of the next. Comparing with a
        // one-element vector then proves that the operation made exactly one Java call.
        runtime.activity->calls.clear();
        c.call(m);
        EXPECT_EQ(runtime.activity->calls, std::vector<std::string>{c.expected}) << c.label;
    }
    // Left behind by the OpenAdExpress(1, 2, 3, 4) row. Four different numbers fix the argument
    // order as top, left, width, height; a swapped pair would show here.
    EXPECT_TRUE(game.LogHas("percentTop:1 percentLeft:2 percentWidth:3 percentHeight:4"));
}

TEST_F(AndroidManagerTest, WithoutTheActivityEveryOperationLogsAndYieldsItsDefault) {
    // Replaces the runtime that SetUp installed, and has to come before the harness because the
    // bridge takes its activity when it starts.
    JavaRuntime::SetCurrent(nullptr);
    testing_support::GameHarness game;
    AndroidManager& m = *ZoGame::manager();
    EXPECT_EQ(m.AUM, nullptr);
    // Counted before the calls and subtracted afterwards, so lines logged while the game started
    // do not disturb the total.
    const auto before = sdk_test::LogCount("!!!AndroidManager AUM is null");
    m.OpenAd([](const std::string&) { ADD_FAILURE() << "no advert without the activity"; });
    m.OpenAdBanner();
    m.OpenAdNativeBanner(100);
    m.CloseAdBanner();
    m.OpenAdInters();
    m.OpenAdNativeInters();
    m.OpenAdSplash();
    m.OpenAdExpress(1, 2, 3, 4);
    m.ClostExpressAd();
    EXPECT_FALSE(m.IsAdReady());
    m.ShowToast("x");
    m.JumpLeisureSubject();
    m.ShowPrivacyPolicy();
    m.ShowUserAgreement();
    m.ShowFeedback();
    EXPECT_EQ(m.GetPlatformName(), "");
    m.OrdinaryEvent("e");
    EXPECT_FALSE(m.OpenStoreReviewPage());
    // The caller's fallback "0+100" is not handed back here: without the activity the answer is an
    // empty string, unlike the case where the activity has no entry for the key.
    EXPECT_EQ(m.ObtainGameControlConf("1", "0+100"), "");
    // One line for each of the 19 operations since the count was taken, from OpenAd to
    // ObtainGameControlConf. An operation added above raises this number.
    EXPECT_EQ(sdk_test::LogCount("!!!AndroidManager AUM is null") - before, 19);
    // GetBangHeight has a message of its own, so it is called after the shared count and checked
    // apart from it.
    EXPECT_EQ(m.GetBangHeight(), 0);
    EXPECT_EQ(sdk_test::LogCount("!!!BangHeight AUM is null"), 1);
}

TEST_F(AndroidManagerTest, AnActivityMissingFromTheRuntimeCountsAsNone) {
    // Here a runtime exists but has no activity, whereas the test above has no runtime at all;
    // both must leave AUM null.
    runtime.activity = nullptr;
    testing_support::GameHarness game;
    EXPECT_EQ(ZoGame::manager()->AUM, nullptr);
    EXPECT_EQ(ZoGame::GetPlatformName(), "");
}

TEST_F(AndroidManagerTest, MessagesFromTheJavaSideAreLogged) {
    testing_support::GameHarness game;
    AndroidManager& m = *ZoGame::manager();
    // These are the incoming direction: the test stands in for the Java side and calls the
    // bridge's methods directly.
    m.AndroidToHost();
    m.AndroidToHostParameter("");
    m.AndroidToHostParameter("hello");
    EXPECT_TRUE(game.LogHas("Invoke AndroidToHost"));
    EXPECT_TRUE(game.LogHas("Invoke AndroidToHostParameter:"));
    EXPECT_TRUE(game.LogHas("Invoke AndroidToHostParameter:hello"));
}

TEST_F(AndroidManagerTest, AJavaErrorReachesTheCaller) {
    // Names the Java method at which the fake throws. The façade's OpenAdBanner goes through the
    // bridge to ShowBannerAd, so the exception has to pass both layers uncaught.
    runtime.activity->failing = "ShowBannerAd";
    testing_support::GameHarness game;
    EXPECT_THROW(ZoGame::OpenAdBanner(), JavaException);
}

TEST_F(AndroidManagerTest, TheFacadeForwardsToTheBridge) {
    runtime.activity->platform = "oppoAd";
    // An entry for key "1" wins over the fallback passed by the caller, so the lookup below yields
    // "1+50" and not "0+100".
    runtime.activity->conf["1"] = "1+50";
    testing_support::GameHarness game;
    ZoGame::ShowToast("提交成功");
    ZoGame::ShowPrivacyPolicy();
    ZoGame::ShowUserAgreement();
    ZoGame::JumpLeisureSubject();
    ZoGame::OpenAdBanner();
    ZoGame::OpenAdNativeBanner(100);
    ZoGame::OpenAdInters();
    ZoGame::OpenAdNativeInters();
    bool expressAction = false;
    ZoGame::OpenAdExpress(10, 20, 30, 40, [&] { expressAction = true; });
    EXPECT_EQ(ZoGame::GetPlatformName(), "oppoAd");
    EXPECT_EQ(ZoGame::ObtainGameControlConf("1", "0+100"), "1+50");
    // The list is not cleared after the game starts, so this equality also shows that start-up
    // made no Java call. The two queries just above are its last entries, in the order they were
    // asked.
    EXPECT_EQ(runtime.activity->calls,
              (std::vector<std::string>{"showToast(提交成功)", "showPrivacyPolicy()", "showUserAgreement()",
                                        "jumpLeisureSubject()", "ShowBannerAd()", "ShowNativeBannerAd(100)",
                                        "ShowInterstitialAd()", "ShowNativeInterstitialAd()",
                                        "ShowNativeAd(10,20,30,40)", "queryPlatform()",
                                        "obtainGameControlConf(1,0+100)"}));
    // Opening the express advert must not run its action by itself.
    EXPECT_FALSE(expressAction);
}

TEST_F(AndroidManagerTest, WithoutTheBridgeTheFacadeLogsAndYieldsItsDefault) {
    BareGame game; // no scene, so no bridge object
    ASSERT_EQ(ZoGame::manager(), nullptr);
    bool paid = false;
    ZoGame::OpenAd([&] { paid = true; });
    ZoGame::OpenAdBanner();
    ZoGame::OpenAdNativeBanner(100);
    ZoGame::OpenAdInters();
    ZoGame::OpenAdNativeInters();
    ZoGame::OpenAdExpress(1, 2, 3, 4, [&] { paid = true; });
    // The six façade calls that open adverts share one message, so they are counted together:
    // OpenAd, banner, native banner, interstitial, native interstitial and express.
    EXPECT_EQ(sdk_test::LogCount("ZoGame __OpenAd manager is null"), 6);
    ZoGame::ShowToast("x");
    ZoGame::ShowPrivacyPolicy();
    ZoGame::ShowUserAgreement();
    EXPECT_EQ(ZoGame::GetPlatformName(), "");
    ZoGame::JumpLeisureSubject();
    for (const char* line :
         {"ZoGame __ShowToast manager is null", "ZoGame __ShowPrivacyPolicy manager is null",
          "ZoGame __ShowUserAgreement manager is null", "ZoGame __GetPlatformName manager is null",
          "ZoGame __JumpLeisureSubject manager is null"})
        EXPECT_EQ(sdk_test::LogCount(line), 1) << line;
    // The total number of log lines is compared, not one message, so a line of any wording would
    // break the silence expected here.
    const auto lines = engine::log().Count();
    EXPECT_EQ(ZoGame::ObtainGameControlConf("1", "0+100"), "");
    EXPECT_EQ(engine::log().Count(), lines); // silent
    // With no configuration the button pays at once.
    ZoGame::ShowAd(
        "1", [&] { paid = true; }, "0+100");
    // No frame is stepped after ShowAd, so the callback has run inside the call itself.
    EXPECT_TRUE(paid);
}

TEST(ListenerAdapter, ImplementsTheRewardListenerWithCallBack) {
    std::vector<std::string> got;
    ListenerAdapter adapter([&](const std::string& t) { got.push_back(t); });
    // The same name appears as the argument of ShowRewardVideoAd in the table above, where the
    // bridge passes its listener to Java.
    EXPECT_EQ(adapter.interfaceName(), "com.vexor.hostplayer.listen.RewardListener");
    adapter.Call("CallBack", {std::string("success")});
    // A cleared callback makes a later CallBack a silent no-op: "ignored" is not recorded and
    // nothing is thrown.
    adapter.callback = nullptr;
    adapter.Call("CallBack", {std::string("ignored")});
    EXPECT_EQ(got, std::vector<std::string>{"success"});
    // Methods are matched by name, so a name the adapter does not implement throws instead of
    // being dropped.
    EXPECT_THROW(adapter.Call("onReward", {}), JavaException);
}

} // namespace
