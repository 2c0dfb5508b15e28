// The desktop SDK host on a bare engine, with no game linked: the host meets the game only
// through the boundary, so it must serve the activity on its own.
#include <gtest/gtest.h>

#include "sdk/boundary/java_object.h"
#include "sdk/host/desktop_host.h"
#include "support/temp_dir.h"

namespace {

class RewardListener : public JavaProxy {
public:
    RewardListener() : JavaProxy(kRewardListener) {}
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override {
        if (method != "CallBack" || args.size() != 1 || !std::holds_alternative<std::string>(args[0]))
            throw JavaException("no method " + method);
        answers.push_back(std::get<std::string>(args[0]));
        return {};
    }
    std::vector<std::string> answers;
};

TEST(DesktopHostAlone, ServesTheActivityOnTheEngineAlone) {
    testing_support::EngineFixture fixture;
    DesktopHostConfig config;
    config.dataDir = fixture.dataDir();
    config.channel = "oppoAd";
    config.libraryFolder = SDK_LIBRARY_DIR;
    std::unique_ptr<DesktopHost> host = DesktopHost::Install(config);
    ASSERT_TRUE(host->librariesLoaded());

    JavaObjectPtr activity = JavaRuntime::Current()->GetStaticObject(kPlayerClass, "currentActivity");
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->CallString("queryPlatform"), "oppoAd");
    auto listener = std::make_shared<RewardListener>();
    activity->CallVoid("ShowRewardVideoAd", {JavaObjectPtr(listener)});
    fixture.Step(1);
    EXPECT_EQ(listener->answers, std::vector<std::string>{"success"});

    host.reset();
    EXPECT_EQ(JavaRuntime::Current(), nullptr);
}

} // namespace
