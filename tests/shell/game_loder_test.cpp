// The loading scene: the start-up steps, the launch refresh 0.2 s later, the counted progress
// and the hand-over to the main scene; the advert box and the guest profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/engine.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "shell/game_loder.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "support/game_harness.h"
#include "wallet/hb_data_manager.h"

using testing_support::GameHarness;

namespace {

GameHarness::Options InLoading(double step = 1.0 / 64.0, int frames = 0) {
    return {.step = step, .boots = frames, .loadMainScene = false};
}

GameLoder* Loder() {
    engine::SceneObject* o = engine::world().Find("Loading");
    return o ? o->GetComponent<GameLoder>() : nullptr;
}

std::string Text(const std::string& path) {
    engine::SceneObject* o = engine::world().Find(path);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? *t->text : std::string("<none>");
}

// Runs a callback in every Update from the next frame on, after the behaviours of the scene
// that is there now, and lives on through scene changes.
class FrameProbe : public engine::ComponentOf<FrameProbe, engine::Behaviour> {
public:
    const char* kind() const override { return "FrameProbe"; }
    void Update() override { onUpdate(); }
    std::function<void()> onUpdate;

    static void Add(std::function<void()> f) {
        engine::SceneObject* o = engine::world().CreateObject("FrameProbe");
        o->SetPersistent(true);
        o->AddComponent<FrameProbe>()->onUpdate = std::move(f);
    }
};

struct StepCase {
    double step;
    int due; // the first frame whose steps reach 0.2 s after those of the start frame, 1
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "step 1/" << 1.0 / c.step << ", due in frame " << c.due;
}
class StepTest : public ::testing::TestWithParam<StepCase> {};
std::string StepName(const ::testing::TestParamInfo<StepCase>& i) {
    return i.param.step == 1.0 / 60.0 ? "at60" : "at64";
}

struct BoxCase {
    float width, height;
    int screenWidth, screenHeight;
    std::int32_t percentWidth, percentHeight;
};
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " on " << c.screenWidth << "x" << c.screenHeight;
}
class AdvertBox : public ::testing::TestWithParam<BoxCase> {};

TEST(GameLoder, StartSetsThePacingLoadsTheRewardStateAndWaits) {
    GameHarness game(InLoading());
    EXPECT_EQ(engine::time().vSyncCount, 1);
    game->Step(1);
    GameLoder* loder = Loder();
    ASSERT_NE(loder, nullptr);
    EXPECT_EQ(engine::screen().orientation, engine::ScreenOrientation::Portrait);
    EXPECT_EQ(engine::time().vSyncCount, 0);
    EXPECT_EQ(engine::time().targetFrameRate, 120);
    // The SDK's line first, the reward state's file after: the state loads after the SDK starts.
    std::vector<std::string> lines;
    for (const auto& e : engine::log().Since(0))
        if (e.type == engine::LogType::Log) lines.push_back(e.text);
    const auto sdk = std::find(lines.begin(), lines.end(), "SDK 初始化");
    const auto state = std::find(lines.begin(), lines.end(), HB_DataManager::Instance().defaultJsonPath);
    ASSERT_NE(sdk, lines.end());
    ASSERT_NE(state, lines.end());
    EXPECT_LT(sdk, state);
    // Measured on the 1080 x 2248 screen from the scene's box.
    EXPECT_EQ(loder->percentWidth, 500);
    EXPECT_EQ(loder->percentHeight, 133);
    EXPECT_EQ(loder->async_, nullptr);
    EXPECT_EQ(loder->currProgress_, 0);
    EXPECT_EQ(Text("Loading/View/Text"), "0%");
}

TEST_P(StepTest, TheLaunchRefreshAndTheLoadComeAFifthOfASecondAfterStart) {
    const auto [step, due] = GetParam();
    GameHarness game(InLoading(step, 1));
    HB_DataManager& hb = HB_DataManager::Instance();
    hb.data.openHBCount = 5; // the refresh sets it to 0
    game->Step(due - 2);
    EXPECT_EQ(hb.data.openHBCount, 5);
    EXPECT_EQ(Loder()->async_, nullptr);
    game->Step(1);
    EXPECT_EQ(engine::time().frameCount, due);
    EXPECT_EQ(hb.data.openHBCount, 0);
    EXPECT_NE(Loder()->async_, nullptr);
}

TEST_P(StepTest, ProgressCountsAPercentAFrameAtMostToAHundredThenTheMainSceneComesIn) {
    GameHarness game(InLoading(GetParam().step));
    // What each frame draws, read after the loading scene's Update.
    std::vector<int> shown;
    std::vector<float> bar;
    FrameProbe::Add([&] {
        engine::SceneObject* slider = engine::world().Find("Loading/View/Slider");
        if (!slider) return;
        const std::string text = Text("Loading/View/Text");
        ASSERT_EQ(text.back(), '%') << text;
        shown.push_back(std::stoi(text));
        bar.push_back(slider->GetComponent<engine::Slider>()->value());
    });
    while (engine::engine().sceneName() != GameLoder::kMainScene && shown.size() < 1000)
        game->Step(1);
    ASSERT_EQ(engine::engine().sceneName(), GameLoder::kMainScene);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 100); // drawn in the frame at whose end the main scene comes in
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], shown[i - 1]) << "frame " << i;
        EXPECT_LE(shown[i], shown[i - 1] + 1) << "frame " << i;
        EXPECT_FLOAT_EQ(bar[i], shown[i] / 100.0f) << "frame " << i;
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 100), 1);

    // The loading scene is gone; the main scene's root starts in the next frame.
    EXPECT_EQ(engine::world().FindRoot("Loading"), nullptr);
    engine::SceneObject* main = engine::world().FindRoot("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(MainManager::Instance().Com, nullptr);
    game->Step(1);
    EXPECT_EQ(MainManager::Instance().Com, main->GetComponent<MainMono>());
    EXPECT_EQ(engine::time().targetFrameRate, 60);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepTest,
                         ::testing::Values(StepCase{1.0 / 64.0, 14}, StepCase{1.0 / 60.0, 13}), StepName);

TEST(GameLoder, TheLaunchRefreshRunsOnceNotAgainWhenTheMainSceneStarts) {
    GameHarness game(InLoading(1.0 / 64.0, 14));
    HB_DataManager& hb = HB_DataManager::Instance();
    ASSERT_NE(Loder()->async_, nullptr) << "refreshed and loading";
    // A refresh that ran again would set these to 0 and raise the dividends.
    hb.data.openHBCount = 7;
    hb.data.removeCount = 7;
    const double dividends = hb.data.todayDividends;
    game.EnterMainScene(130);
    ASSERT_NE(MainManager::Instance().Com, nullptr);
    EXPECT_EQ(hb.data.openHBCount, 7);
    EXPECT_EQ(hb.data.removeCount, 7);
    EXPECT_EQ(hb.data.todayDividends, dividends);
}

TEST(GameLoder, TheGuestNameIsTheWordForGuestAndANumberFrom1000To9998) {
    testing_support::EngineFixture fx;
    const std::string word = "游客";
    std::set<int> numbers;
    for (int i = 0; i < 200000; ++i) {
        const UserInfo guest = GuestUserInfo();
        ASSERT_TRUE(guest.userName.starts_with(word)) << guest.userName;
        const std::string digits = guest.userName.substr(word.size());
        ASSERT_EQ(digits.size(), 4u) << guest.userName;
        numbers.insert(std::stoi(digits));
    }
    EXPECT_EQ(*numbers.begin(), 1000);
    EXPECT_EQ(*numbers.rbegin(), 9998);
    const UserInfo guest = GuestUserInfo();
    EXPECT_EQ(guest.sex, 1);
    EXPECT_EQ(guest.headImgUrl, "1");
    EXPECT_EQ(guest.score_all, "0");
    EXPECT_EQ(guest.score_week, "0");
}

TEST_P(AdvertBox, MeasuresTheBoxInThousandths) {
    const BoxCase& c = GetParam();
    const AdvertBoxPercent p = MeasureAdvertBox(c.width, c.height, c.screenWidth, c.screenHeight);
    EXPECT_EQ(p.percentWidth, c.percentWidth);
    EXPECT_EQ(p.percentHeight, c.percentHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AdvertBox,
    ::testing::Values(BoxCase{540, 300, 1080, 2340, 500, 133}, // twice as tall: full width
                      BoxCase{540, 300, 1080, 1920, 450, 133}, // less: nine tenths
                      BoxCase{540, 300, 1080, 2248, 500, 133}, BoxCase{540, 300, 720, 1280, 450, 133},
                      BoxCase{900, 300, 1080, 2248, 833, 133}, BoxCase{1080, 2248, 1080, 2248, 1000, 1000}),
    [](const ::testing::TestParamInfo<BoxCase>& i) {
        return "box" + std::to_string(static_cast<int>(i.param.width)) + "x" +
               std::to_string(static_cast<int>(i.param.height)) + "_on_" +
               std::to_string(i.param.screenWidth) + "x" + std::to_string(i.param.screenHeight);
    });

} // namespace
