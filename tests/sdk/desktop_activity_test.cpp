// The desktop activity as the game calls it, in a booted headless game.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "sdk/boundary/zogame_abi.h"
#include "sdk/host/desktop_host.h"
#include "sdk/recorded_calls.h"
#include "support/game_harness.h"

namespace {

using nlohmann::json;
using testing_support::GameHarness;
using testing_support::TempDir;

// Some other Java interface.
class OtherProxy : public JavaProxy {
public:
    // A real proxy, but for another interface: ShowRewardVideoAd has to refuse it even though it
    // isn't null.
    OtherProxy() : JavaProxy("java.lang.Runnable") {}
    JavaValue Call(const std::string&, const std::vector<JavaValue>&) override { return {}; }
};

// The game's side of a rewarded video.
class RewardListener : public JavaProxy {
public:
    RewardListener() : JavaProxy(kRewardListener) {}
    // Accepts only CallBack with a single string. Any other name, count or type throws, so a
    // wrongly formed answer can't be counted as one.
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override {
        if (method != "CallBack" || args.size() != 1 || !std::holds_alternative<std::string>(args[0]))
            throw JavaException("no method " + method);
        answers.push_back(std::get<std::string>(args[0]));
        return {};
    }
    std::vector<std::string> answers;
};

// Tests call Install themselves, after WriteSettings where they need a settings file. Call relies
// on Install having run, because Activity() gives null without a runtime.
class DesktopActivityTest : public ::testing::Test {
protected:
    void Install(bool window, std::optional<std::string> ads = {}, std::optional<std::string> channel = {},
                 std::filesystem::path libraries = SDK_LIBRARY_DIR) {
        // The old host goes first. A plain assignment would destroy it only after the new one was
        // installed, and a host's end clears JavaRuntime::Current().
        host_.reset();
        DesktopHostConfig config;
        config.dataDir = game_.dataDir();
        config.window = window;
        config.adsMode = std::move(ads);
        config.channel = std::move(channel);
        config.libraryFolder = std::move(libraries);
        host_ = DesktopHost::Install(config);
    }
    void WriteSettings(const json& j) {
        ASSERT_TRUE(engine::WriteFileAtomic(game_.dataDir() / "sdk-host.json", j.dump()));
    }
    JavaObjectPtr Activity() const {
        JavaRuntime* runtime = JavaRuntime::Current();
        return runtime ? runtime->GetStaticObject(kPlayerClass, "currentActivity") : nullptr;
    }
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args = {}) {
        return Activity()->Call(method, args);
    }
    engine::SceneObject* Find(const std::string& path) { return game_->engine().world().Find(path); }
    // Gives a marker for a missing object or one without a Text, so a comparison fails with a
    // readable value instead of following a null pointer.
    std::string TextAt(const std::string& path) {
        engine::SceneObject* o = Find(path);
        auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? *t->text : "<missing>";
    }
    static bool LogMentions(const std::string& text) {
        for (const engine::LogEntry& e : engine::log().Since(0))
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
    void Click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(game_->Click(path, &error)) << error;
    }

    // Declared before host_, so it is built first and destroyed last: the host works with the
    // game's data folder and scene objects and goes while the game still exists.
    GameHarness game_;
    std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopActivityTest, RuntimeAnswersWithTheActivityOnly) {
    Install(false);
    ASSERT_TRUE(host_->librariesLoaded());
    EXPECT_EQ(Activity().get(), &host_->activity());
    EXPECT_EQ(JavaRuntime::Current()->GetStaticObject(kPlayerClass, "mainActivity"), nullptr);
    EXPECT_EQ(JavaRuntime::Current()->GetStaticObject("android.app.Activity", "currentActivity"), nullptr);
    host_.reset();
    EXPECT_EQ(JavaRuntime::Current(), nullptr);
}

TEST_F(DesktopActivityTest, HeadlessRewardedVideoAnswersTheAdsModeOnALaterFrame) {
    // Install runs again on the same game, so the second mode starts with a new host. The mode is
    // also the answer: with none, isReady is false, yet the request is still answered.
    for (const std::string ads : {"success", "none"}) {
        SCOPED_TRACE(ads);
        Install(false, ads);
        EXPECT_EQ(host_->activity().CallBool("isReady"), ads == "success");
        auto listener = std::make_shared<RewardListener>();
        Call("ShowRewardVideoAd", {JavaObjectPtr(listener)});
        EXPECT_TRUE(listener->answers.empty()) << "answered inside the call";
        game_->Step(1);
        EXPECT_EQ(listener->answers, std::vector<std::string>{ads});
        game_->Step(10);
        EXPECT_EQ(listener->answers.size(), 1u);
        EXPECT_EQ(Find("SdkHost/Screens/RewardAdvert"), nullptr) << "no screen without a window";
    }
}

TEST_F(DesktopActivityTest, RewardScreenCountsDownInRealTimeWhileTheGameIsPaused) {
    WriteSettings({{"rewardVideoSeconds", 3}});
    Install(true);
    // Stops scaled game time, so a countdown that used it would never move.
    game_->engine().time().timeScale = 0.0f;
    const std::string screen = "SdkHost/Screens/RewardAdvert";

    auto early = std::make_shared<RewardListener>();
    Call("ShowRewardVideoAd", {JavaObjectPtr(early)});
    game_->Step(1);
    EXPECT_EQ(TextAt(screen + "/Countdown"), "3 秒后可领取奖励");
    ASSERT_NE(Find(screen + "/Claim"), nullptr);
    EXPECT_FALSE(Find(screen + "/Claim")->activeSelf());
    Click(screen + "/Close");
    EXPECT_EQ(early->answers, std::vector<std::string>{"close"});
    EXPECT_EQ(Find(screen), nullptr);

    auto watched = std::make_shared<RewardListener>();
    Call("ShowRewardVideoAd", {JavaObjectPtr(watched)});
    // The second request starts a full countdown of its own. After 2.9 s the claim button is still
    // hidden; 0.2 s later 3.1 s have passed, more than the configured 3, and it shows.
    game_->Seconds(2.9);
    EXPECT_FALSE(Find(screen + "/Claim")->activeSelf());
    game_->Seconds(0.2);
    ASSERT_TRUE(Find(screen + "/Claim")->activeSelf());
    EXPECT_TRUE(watched->answers.empty()) << "the player claims it";
    Click(screen + "/Claim");
    EXPECT_EQ(watched->answers, std::vector<std::string>{"success"});
    EXPECT_EQ(Find(screen), nullptr);
}

TEST_F(DesktopActivityTest, UnknownMethodsAndWrongArgumentsThrow) {
    Install(false);
    struct Case {
        const char* method;
        std::vector<JavaValue> args;
    };
    // Method names are case-sensitive, and the number and types of arguments must match. The last
    // two rows pass a null listener and a proxy for another interface.
    const std::vector<Case> cases = {
        {"NoSuchMethod", {}},
        {"showtoast", {std::string("lower case is another method")}},
        {"showToast", {}},
        {"showToast", {std::int32_t{3}}},
        {"ShowNativeAd", {std::int32_t{0}, std::int32_t{0}}},
        {"obtainGameControlConf", {std::string("key")}},
        {"ShowRewardVideoAd", {JavaObjectPtr()}},
        {"ShowRewardVideoAd", {JavaObjectPtr(std::make_shared<OtherProxy>())}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Call(c.method, c.args), JavaException)
            << c.method << " with " << c.args.size() << " arguments";
}

TEST_F(DesktopActivityTest, ChannelAndControlConfigurationComeFromTheSettings) {
    struct Case {
        json file;
        std::optional<std::string> override;
        const char* channel;
    };
    // The three rows give the order of precedence: with nothing set the channel is desktop, the
    // settings file replaces that, and the value in DesktopHostConfig beats the file.
    for (const Case& c :
         {Case{json::object(), {}, "desktop"}, Case{{{"channel", "xiaomiAd"}}, {}, "xiaomiAd"},
          Case{{{"channel", "xiaomiAd"}}, "oppoAd", "oppoAd"}}) {
        json file = c.file;
        file["gameControlConf"] = {{"banner_gap", "2+100"}};
        WriteSettings(file);
        Install(false, {}, c.override);
        EXPECT_EQ(host_->activity().CallString("queryPlatform"), c.channel);
        // A key found in the settings gives its stored value; an absent one gives back the
        // caller's second argument, as 1+50 does below.
        EXPECT_EQ(host_->activity().CallString("obtainGameControlConf",
                                               {std::string("banner_gap"), std::string("0+0")}),
                  "2+100");
        EXPECT_EQ(host_->activity().CallString("obtainGameControlConf",
                                               {std::string("absent"), std::string("1+50")}),
                  "1+50");
    }
}

TEST_F(DesktopActivityTest, MissingLibrariesLeaveTheBuiltInDefaults) {
    TempDir empty;
    // Both folders fail, but differently: the empty one is absolute and fails when libzogame.so is
    // loaded, while the relative one is turned down as a path. The host is installed all the same,
    // and answers from its configuration and the caller's defaults.
    for (const auto& folder : {empty.path(), std::filesystem::path("relative/folder")}) {
        Install(false, "none", "oppoAd", folder);
        EXPECT_FALSE(host_->librariesLoaded());
        EXPECT_EQ(host_->activity().CallString("queryPlatform"), "oppoAd");
        EXPECT_FALSE(host_->activity().CallBool("isReady"));
        EXPECT_EQ(
            host_->activity().CallString("obtainGameControlConf", {std::string("k"), std::string("3+30")}),
            "3+30");
    }
    EXPECT_TRUE(LogMentions("cannot load " + (empty.path() / "libzogame.so").string()));
    EXPECT_TRUE(LogMentions("\"relative/folder\" is not an absolute path"));
}

TEST_F(DesktopActivityTest, ToastFromAnotherThreadShowsForAboutTwoSeconds) {
    Install(false);
    // Opening a library that is already loaded gives the same instance, so this handle reaches the
    // copy the host is connected to. The dlclose at the end only drops this extra reference.
    void* zosdk = dlopen(SDK_LIBRARY_DIR "/libzosdk.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(zosdk, nullptr) << dlerror();
    auto showToast = reinterpret_cast<decltype(&Zosdk_showToast)>(dlsym(zosdk, "Zosdk_showToast"));
    ASSERT_NE(showToast, nullptr);
    // Joined at once, so the call has returned before the scene is checked. The toast is built by
    // the next frame on the main thread.
    std::thread([&] { showToast("再试一次"); }).join();
    EXPECT_EQ(Find("SdkHost/Toasts/Toast"), nullptr) << "built off the main thread";
    game_->Step(1);
    EXPECT_EQ(TextAt("SdkHost/Toasts/Toast/Text"), "再试一次");
    // The two checks bracket two seconds: at 1.8 s the toast is still there, at 1.8 + 0.3 = 2.1 s
    // it has gone.
    game_->Seconds(1.8);
    EXPECT_NE(Find("SdkHost/Toasts/Toast"), nullptr);
    game_->Seconds(0.3);
    EXPECT_EQ(Find("SdkHost/Toasts/Toast"), nullptr);
    dlclose(zosdk);
}

TEST_F(DesktopActivityTest, PagesOpenAndClose) {
    Install(false);
    struct Case {
        const char* method;
        const char* title;
    };
    for (const Case& c : {Case{"showPrivacyPolicy", "隐私政策"}, Case{"showUserAgreement", "用户协议"},
                          Case{"showFeedback", "意见反馈"}}) {
        Call(c.method);
        EXPECT_EQ(TextAt("SdkHost/Screens/Page/Title"), c.title) << c.method;
        Click("SdkHost/Screens/Page/Close");
        EXPECT_EQ(Find("SdkHost/Screens/Page"), nullptr) << c.method;
    }
    Call("showPrivacyPolicy");
    EXPECT_NE(TextAt("SdkHost/Screens/Page/Body").find(game_.dataDir().string()), std::string::npos)
        << "the page names the data folder it speaks of";
}

TEST_F(DesktopActivityTest, FeedbackIsSavedInTheDataFolder) {
    Install(false);
    Call("showFeedback");
    Find("SdkHost/Screens/Page/Input")->GetComponent<engine::InputField>()->SetText("第三关太难了");
    Click("SdkHost/Screens/Page/Save");
    std::string saved;
    ASSERT_TRUE(engine::ReadFile(game_.dataDir() / "feedback.txt", saved));
    EXPECT_NE(saved.find("第三关太难了"), std::string::npos);
    // Masking with perms::all keeps the read, write and execute bits, which must be exactly 0600:
    // open to the owner, closed to group and others.
    EXPECT_EQ(std::filesystem::status(game_.dataDir() / "feedback.txt").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Find("SdkHost/Screens/Page"), nullptr);
    EXPECT_EQ(TextAt("SdkHost/Toasts/Toast/Text"), "谢谢！意见已保存到数据文件夹的 feedback.txt");
}

TEST_F(DesktopActivityTest, ExitDialogInTheWindowAnswersThroughTheDispatch) {
    Install(true);
    void* zogame = dlopen(SDK_LIBRARY_DIR "/libzogame.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(zogame, nullptr) << dlerror();
    auto setRequest = reinterpret_cast<decltype(&Zogame_SdkLoader_setRequestAppThreadFunc)>(
        dlsym(zogame, "Zogame_SdkLoader_setRequestAppThreadFunc"));
    auto dispatch = reinterpret_cast<decltype(&Zogame_SdkLoader_dispatchAppThread)>(
        dlsym(zogame, "Zogame_SdkLoader_dispatchAppThread"));
    auto openExit =
        reinterpret_cast<decltype(&Zogame_Games_openExitGame)>(dlsym(zogame, "Zogame_Games_openExitGame"));
    ASSERT_TRUE(setRequest && dispatch && openExit);
    // Requests now go to the test's function, so the answer is delivered when the test calls
    // dispatch() and not by a frame.
    setRequest(&CountRequest);
    g_requests = 0;
    // The library takes plain function pointers, which can't capture, so the results land in
    // globals that have to be cleared for this test.
    g_exitAnswers.clear();

    openExit(&RecordExitAnswer);
    game_->Step(1);
    EXPECT_EQ(TextAt("SdkHost/Dialogs/ExitDialog/Card/Title"), "退出游戏？");
    Click("SdkHost/Dialogs/ExitDialog/Card/Yes");
    EXPECT_EQ(Find("SdkHost/Dialogs/ExitDialog"), nullptr);
    // The click closes the dialog and asks for a dispatch, but the answer is held back until
    // dispatch() runs. Yes then arrives as 1.
    EXPECT_TRUE(g_exitAnswers.empty());
    EXPECT_GE(g_requests, 1);
    dispatch();
    EXPECT_EQ(g_exitAnswers, std::vector<int>{1});

    // The host may keep the library loaded after the dlclose, so it must not be left with a
    // pointer to the test's function.
    setRequest(nullptr);
    dlclose(zogame);
}

} // namespace
