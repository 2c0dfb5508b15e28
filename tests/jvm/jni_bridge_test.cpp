// The JNI bridge on a real Java VM under -Xcheck:jni, against a Java stand-in for the SDK's
// activity: calls by name with each value type, the listener proxy and its callbacks on the
// main thread, Java exceptions, threads, and the game itself on the Java activity. A process
// has one VM, made before the first test; what it prints is kept, and a test fails on any
// warning it printed during that test (a leaked local reference, a missed exception check).
#include <gtest/gtest.h>

#include <cstdarg>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "sdk/android_manager.h"
#include "sdk/fatal_signal_record.h"
#include "sdk/jni/java_vm.h"
#include "sdk/jni/jni_object.h"
#include "sdk/jni/jni_runtime.h"
#include "sdk/listener_adapter.h"
#include "sdk/zo_game.h"
#include "sdk/zo_thread.h"
#include "sdk_test_support.h"
#include "support/game_harness.h"

namespace {

constexpr const char* kStandIn = "org.tripleheap.test.StandInActivity";

std::mutex g_printedMutex;
std::string g_printed;

jint JNICALL KeepPrinted(FILE* stream, const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::vfprintf(stream, format, again);
    va_end(again);
    std::lock_guard lock(g_printedMutex);
    g_printed += buffer;
    return n;
}

std::string Printed() {
    std::lock_guard lock(g_printedMutex);
    return g_printed;
}

class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The VM's own handlers take the fatal signals once it is in.
        FatalSignalRecord::LeaveSignalsToJava();
        JavaVmOptions o;
        o.classPath = {BRIDGE_JAR, STANDIN_JAR};
        o.options = {"-Xcheck:jni", "-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-Xshare:auto"};
        o.vfprintf = &KeepPrinted;
        vm = StartJavaVm(o, &error);
    }
    static inline JavaVM* vm = nullptr;
    static inline std::string error;
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

class JniBridgeTest : public sdk_test::SdkTest {
protected:
    void SetUp() override {
        if (!JavaVmEnvironment::vm) GTEST_SKIP() << "No Java VM to test on: " << JavaVmEnvironment::error;
        SdkTest::SetUp();
        printedBefore_ = Printed().size();
        JniRuntime::Config config;
        config.vm = JavaVmEnvironment::vm;
        config.post = [](JniBridge::Task t) { ZoThread::post(std::move(t)); };
        config.classFor[kPlayerClass] = kStandIn;
        std::string error;
        runtime = JniRuntime::Create(config, &error);
        ASSERT_NE(runtime, nullptr) << error;
        activity = runtime->GetStaticObject(kPlayerClass, "currentActivity");
        ASSERT_NE(activity, nullptr);
        activity->CallVoid("setAdsAvailable", {true});
        activity->CallString("takeCalls");
    }
    void TearDown() override {
        if (!JavaVmEnvironment::vm) return;
        activity.reset();
        runtime.reset();
        SdkTest::TearDown();
        const std::string printed = Printed().substr(printedBefore_);
        // "WARNING" of -Xcheck:jni's checks, "Warning:" of its signal handler check.
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed.substr(0, 2000);
        EXPECT_EQ(printed.find("Warning:"), std::string::npos) << printed.substr(0, 2000);
    }
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        std::string all = activity->CallString("takeCalls");
        for (std::size_t at = 0; !all.empty() && at != std::string::npos;) {
            const std::size_t end = all.find('\n', at);
            out.push_back(all.substr(at, end == std::string::npos ? end : end - at));
            at = end == std::string::npos ? end : end + 1;
        }
        return out;
    }

    std::unique_ptr<JniRuntime> runtime;
    JavaObjectPtr activity;

private:
    std::size_t printedBefore_ = 0;
};

struct CallCase {
    const char* method;
    std::vector<JavaValue> args;
    JavaValue expected;
    const char* recorded; // the stand-in's record of the call, if it keeps one
};

TEST_F(JniBridgeTest, CallsByNameCarryEachValueTypeBothWays) {
    sdk_test::BareGame game;
    // A character past the BMP and a NUL, which JNI's own UTF-8 would not carry.
    const std::string text = std::string("提交成功 \xF0\x9F\x98\x80 a") + '\0' + "b";
    const std::vector<CallCase> cases = {
        {"isReady", {}, true, "isReady()"},
        {"queryPlatform", {}, std::string("desktop"), "queryPlatform()"},
        {"obtainBangsHeight", {}, std::int32_t{0}, "obtainBangsHeight()"},
        {"openStoreReviewPage", {}, false, "openStoreReviewPage()"},
        {"obtainGameControlConf",
         {std::string("5"), std::string("2+100")},
         std::string("2+100"),
         "obtainGameControlConf(5,2+100)"},
        {"ShowNativeAd", {1, 2, 3, 4}, {}, "ShowNativeAd(1,2,3,4)"},
        {"showToast", {std::string("提交成功")}, {}, "showToast(提交成功)"},
        {"setAdsAvailable", {false}, {}, nullptr},
        {"isReady", {}, false, "isReady()"},
        {"later", {std::int64_t{1} << 40, 2}, (std::int64_t{1} << 40) + 2000, nullptr},
        {"half", {3.0f}, 1.5f, nullptr},
        {"ratio", {1, 4}, 0.25f, nullptr},
        {"echo", {text}, text, nullptr},
        {"nothing", {}, std::string(), nullptr},
        {"kind", {std::string("x")}, std::string("string"), nullptr},
        {"kind", {JavaValue{}}, std::string("string"), nullptr},
        {"kind", {activity}, std::string("object"), nullptr},
        {"same", {activity}, true, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(activity->Call(c.method, c.args), c.expected) << c.method;
        EXPECT_EQ(Calls(), c.recorded ? std::vector<std::string>{c.recorded} : std::vector<std::string>{})
            << c.method;
    }
    // An object comes back as one the game can call in turn.
    JavaObjectPtr self = activity->CallObject("self");
    ASSERT_NE(dynamic_cast<JniObject*>(self.get()), nullptr);
    EXPECT_EQ(self->CallString("echo", {std::string("again")}), "again");
    EXPECT_TRUE(sdk_test::LogLines(engine::LogType::Exception).empty());
}

TEST_F(JniBridgeTest, TheListenerIsAProxyWhoseCallsReachTheGameOnTheMainThread) {
    sdk_test::BareGame game;
    ZoThread::init();
    std::vector<std::string> heard;
    bool onMain = true;
    const auto main = std::this_thread::get_id();
    auto listen = [&](const std::string& text) {
        heard.push_back(text);
        onMain = onMain && std::this_thread::get_id() == main;
    };
    activity->CallVoid("ShowRewardVideoAd", {JavaObjectPtr(std::make_shared<ListenerAdapter>(listen))});
    EXPECT_EQ(Calls(), std::vector<std::string>{"ShowRewardVideoAd(RewardListener)"});
    // The SDK's thread has called and ended; the game hears it at the next drain.
    EXPECT_TRUE(heard.empty());
    game.Step(1);
    EXPECT_EQ(heard, std::vector<std::string>{"success"});

    activity->CallVoid("setAdsAvailable", {false});
    activity->CallVoid("ShowRewardVideoAd", {JavaObjectPtr(std::make_shared<ListenerAdapter>(listen))});
    game.Step(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"success", "none"}));
    EXPECT_TRUE(onMain);
}

TEST_F(JniBridgeTest, TheProxyAnswersObjectsOwnMethodsItself) {
    sdk_test::BareGame game;
    ZoThread::init();
    int heard = 0;
    auto a = std::make_shared<ListenerAdapter>([&](const std::string&) { ++heard; });
    auto b = std::make_shared<ListenerAdapter>([&](const std::string&) { ++heard; });
    const std::string answer = activity->CallString("objectMethods", {JavaObjectPtr(a), JavaObjectPtr(b)});
    EXPECT_EQ(answer.rfind("com.vexor.hostplayer.listen.RewardListener@native", 0), 0u) << answer;
    EXPECT_EQ(answer.substr(answer.find('|')), "|true|true|false|false");
    game.Step(1);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(sdk_test::LogLines(engine::LogType::Exception).empty());
}

TEST_F(JniBridgeTest, AJavaExceptionIsLoggedClearedAndTheCallYieldsItsDefault) {
    sdk_test::BareGame game;
    struct Failing {
        const char* method;
        std::vector<JavaValue> args;
        const char* logged;
    };
    const std::vector<Failing> cases = {
        {"fail",
         {},
         "JavaException: java.lang.IllegalStateException: the stand-in fails on purpose "
         "(org.tripleheap.test.StandInActivity.fail)"},
        {"noSuchMethod",
         {},
         "JavaException: java.lang.NoSuchMethodError: no public method "
         "org.tripleheap.test.StandInActivity.noSuchMethod()"},
        {"showToast",
         {7},
         "JavaException: java.lang.NoSuchMethodError: no public method "
         "org.tripleheap.test.StandInActivity.showToast(I)"},
        {"threadsNamed",
         {},
         "JavaException: java.lang.NoSuchMethodError: no public method "
         "org.tripleheap.test.StandInActivity.threadsNamed()"},
    };
    for (const auto& c : cases) {
        engine::log().Clear();
        EXPECT_EQ(activity->Call(c.method, c.args), JavaValue{}) << c.method;
        EXPECT_EQ(sdk_test::LogLines(engine::LogType::Exception), std::vector<std::string>{c.logged});
        // Cleared: the next call goes through.
        EXPECT_EQ(activity->CallString("queryPlatform"), "desktop") << c.method;
    }
    EXPECT_FALSE(activity->CallBool("fail"));
    EXPECT_EQ(activity->CallInt("fail"), 0);
    EXPECT_EQ(activity->CallString("fail"), "");
    // Static fields that are not there are none.
    EXPECT_EQ(runtime->GetStaticObject(kPlayerClass, "mainActivity"), nullptr);
    EXPECT_EQ(runtime->GetStaticObject("no.such.Player", "currentActivity"), nullptr);
}

TEST_F(JniBridgeTest, ManyCallsLeaveNoLocalReferenceBehind) {
    sdk_test::BareGame game;
    ZoThread::init();
    int heard = 0;
    // Far more than the 16 local references a native frame may hold without asking.
    for (int i = 0; i < 200; ++i) {
        activity->CallString("echo", {std::string("text")});
        activity->CallBool("same", {activity});
        activity->CallObject("self");
        activity->CallVoid("fail");
        activity->CallVoid(
            "ShowRewardVideoAd",
            {JavaObjectPtr(std::make_shared<ListenerAdapter>([&](const std::string&) { ++heard; }))});
    }
    game.Step(1);
    EXPECT_EQ(heard, 200);
    // -Xcheck:jni warns past the frame's capacity; TearDown fails on its warnings.
    activity->CallVoid("collect");
}

TEST_F(JniBridgeTest, WorkersAreAttachedForTheirCallsAndDetachedWhenTheyEnd) {
    sdk_test::BareGame game;
    std::string platform;
    std::int32_t workers = -1;
    std::thread worker([&] {
        platform = activity->CallString("queryPlatform");
        workers = activity->CallInt("threadsNamed", {std::string("tripleheap-worker")});
    });
    worker.join();
    EXPECT_EQ(platform, "desktop");
    EXPECT_EQ(workers, 1);
    EXPECT_EQ(activity->CallInt("threadsNamed", {std::string("tripleheap-worker")}), 0);
}

TEST_F(JniBridgeTest, AThreadTheBridgeDoesNotOwnMakesNoCalls) {
    sdk_test::BareGame game;
    std::string platform = "unset";
    std::thread java([&] {
        // Attached by someone else, as the SDK's own threads are.
        JNIEnv* env = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("sdk-thread"), nullptr};
        ASSERT_EQ(JavaVmEnvironment::vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args), JNI_OK);
        platform = activity->CallString("queryPlatform");
        JavaVmEnvironment::vm->DetachCurrentThread();
    });
    java.join();
    EXPECT_EQ(platform, "");
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_EQ(
        sdk_test::LogLines(engine::LogType::Error),
        std::vector<std::string>{"JNI: queryPlatform was asked on a thread that the Java bridge does not own "
                                 "(a Java thread); refused"});
}

TEST_F(JniBridgeTest, AListenerGoesWhenJavaLetsItsProxyGo) {
    sdk_test::BareGame game;
    ZoThread::init();
    auto listener = std::make_shared<ListenerAdapter>([](const std::string&) {});
    std::weak_ptr<ListenerAdapter> held = listener;
    activity->CallVoid("ShowRewardVideoAd", {JavaObjectPtr(std::move(listener))});
    game.Step(1);
    EXPECT_EQ(runtime->bridge().LiveProxies(), 1u);
    EXPECT_FALSE(held.expired());
    // A few rounds of collection: finalisers run on the VM's own thread.
    for (int round = 0; round < 20 && runtime->bridge().LiveProxies() > 0; ++round)
        activity->CallVoid("collect");
    EXPECT_EQ(runtime->bridge().LiveProxies(), 0u);
    // The listener belongs to the game, so it goes on the main thread, at the next drain.
    EXPECT_FALSE(held.expired());
    game.Step(1);
    EXPECT_TRUE(held.expired());
}

TEST_F(JniBridgeTest, TheGameCallsTheJavaActivityAsItCallsTheDesktopOne) {
    JavaRuntime::SetCurrent(runtime.get());
    testing_support::GameHarness game;
    AndroidManager* m = ZoGame::manager();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(dynamic_cast<JniObject*>(m->AUM.get()), nullptr);
    Calls();
    int paid = 0;
    ZoGame::OpenAd([&] { ++paid; });
    EXPECT_EQ(ZoGame::GetPlatformName(), "desktop");
    ZoGame::ShowToast("提交成功");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShowRewardVideoAd(RewardListener)", "queryPlatform()",
                                                 "showToast(提交成功)"}));
    game->Step(1); // the answer arrives
    EXPECT_EQ(paid, 0);
    game->Step(7); // 0.1 s of real time later
    EXPECT_EQ(paid, 1);
}

} // namespace
