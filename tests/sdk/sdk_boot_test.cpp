// Start-up's SDK steps without a library, and the advert box measurement.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"
#include "sdk/native_library.h"
#include "sdk/sdk_boot.h"
#include "sdk/zo_crash.h"
#include "sdk_test_support.h"

using sdk_test::BareGame;

namespace {

// One measurement: the advert's size, the screen's size and the expected shares in thousandths.
// The expected values fit a base of 1080 by 2248 on the other screens too: 540/1080 gives 500 and
// 300/2248 gives 133.4, cut to 133, even on a 720 by 1280 screen.
struct BoxCase {
    float width, height;
    int screenWidth, screenHeight;
    std::int32_t percentWidth, percentHeight;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoxCase. Without it a failing case prints as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " on " << c.screenWidth << "x" << c.screenHeight;
}

class SdkBootBox : public ::testing::TestWithParam<BoxCase> {};
class SdkBootTest : public sdk_test::SdkTest {};

} // namespace

TEST_P(SdkBootBox, MeasuresTheAdvertBoxInThousandths) {
    const BoxCase& c = GetParam();
    const AdvertBoxPercent p = MeasureAdvertBox(c.width, c.height, c.screenWidth, c.screenHeight);
    EXPECT_EQ(p.percentWidth, c.percentWidth);
    EXPECT_EQ(p.percentHeight, c.percentHeight);
}

// The screen's shape decides the width: 1920/1080 is 1.78, below two, so 500 becomes 450, while
// 2248/1080 is 2.08 and keeps 500. The height share is the same in both cases.
INSTANTIATE_TEST_SUITE_P(
    Screens, SdkBootBox,
    ::testing::Values(BoxCase{540, 300, 1080, 2340, 500, 133}, // twice as tall: full width
                      BoxCase{540, 300, 1080, 1920, 450, 133}, // less: nine tenths
                      BoxCase{540, 300, 1080, 2248, 500, 133}, BoxCase{540, 300, 720, 1280, 450, 133},
                      BoxCase{900, 300, 1080, 2248, 833, 133}, BoxCase{1080, 2248, 1080, 2248, 1000, 1000}),
    [](const ::testing::TestParamInfo<BoxCase>& i) {
        // Test names may hold only letters, digits and underscores and must differ. The casts drop
        // the decimal point that std::to_string puts into a float, and the screen size tells the
        // 540x300 cases apart, as in box540x300_on_1080x2340.
        return "box" + std::to_string(static_cast<int>(i.param.width)) + "x" +
               std::to_string(static_cast<int>(i.param.height)) + "_on_" +
               std::to_string(i.param.screenWidth) + "x" + std::to_string(i.param.screenHeight);
    });

TEST_F(SdkBootTest, AMissingLibraryNeverStopsTheBoot) {
    testing_support::TempDir empty;
    // Replaces the folder SetUp chose, and must come before the boot so that its lookups find no
    // library.
    NativeLibrary::SetFolder(empty.path());
    BareGame game;
    // Asserted, not expected: the checks below read what a completed boot leaves behind.
    ASSERT_NO_THROW(BootDeviceSdk());
    EXPECT_TRUE(game.engine().world().FindRoot("MainThreadDispatchHelper") != nullptr);
    EXPECT_FALSE(ZoCrash::isInitialized());
    const SdkBootResult& r = LastSdkBoot();
    EXPECT_EQ(r.projectID, "");
    EXPECT_EQ(r.advertBox.percentWidth, 500);
    EXPECT_EQ(r.advertBox.percentHeight, 133);
    const auto lines = sdk_test::LogLines(engine::LogType::Log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "SDK 初始化");
    // Each guarded step says what failed, as an exception crash capture would see.
    const auto errors = sdk_test::LogLines(engine::LogType::Exception);
    // The whole list is compared in order, so a step skipped because an earlier one failed shows
    // up as a missing line.
    const std::vector<std::string> expected = {
        "NotSupportedException: Unable to find method for p/invoke: "
        "'Zogame_SdkLoader_setRequestAppThreadFunc'",
        "NotSupportedException: Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'",
        "NotSupportedException: Unable to find method for p/invoke: 'zogame_cmap_init_str_str'",
        "NotSupportedException: Unable to find method for p/invoke: 'Zogame_GameRank_updateRankInfoLocal'",
        "NotSupportedException: Unable to find method for p/invoke: 'Zogame_Ads_loadExpressAd'"};
    EXPECT_EQ(errors, expected);
}

TEST_F(SdkBootTest, TheGuestNameIsFourDigitsAfterTheWordForGuest) {
    testing_support::TempDir empty;
    NativeLibrary::SetFolder(empty.path());
    // A set, so that repeated names count once in the check at the end.
    std::set<std::string> names;
    for (int i = 0; i < 30; ++i) {
        // A new game each round: its destructor resets the engine's statics before the next boot.
        BareGame game;
        // Seeded before the boot, which draws the name, so the thirty names are the same on every
        // run.
        game.engine().random().Seed(static_cast<std::uint64_t>(i));
        BootDeviceSdk();
        const std::string& name = LastSdkBoot().guestName;
        ASSERT_EQ(name.rfind("游客", 0), 0u) << name;
        // Sizes are in bytes: the two characters of the prefix take six in UTF-8, so a whole name
        // is ten bytes long.
        const int number = std::stoi(name.substr(std::string("游客").size()));
        EXPECT_GE(number, 1000);
        EXPECT_LE(number, 9998);
        EXPECT_EQ(name.size(), std::string("游客").size() + 4);
        names.insert(name);
    }
    // Leaves room for chance repeats among thirty draws, yet fails if the seed has no effect on
    // the name.
    EXPECT_GT(names.size(), 20u);
}
