// The guest ranking profile: the map calls in order, and a refresh that the library cannot start.
#include <gtest/gtest.h>

#include "sdk/game_rank.h"
#include "sdk/native_library.h"
#include "sdk/sdk_loader.h"
#include "sdk_test_support.h"

using sdk_test::BareGame;
using sdk_test::FakeSdk;

namespace {
// Checks the native calls behind the guest ranking profile against a fake library that records
// them. One test follows a profile through its temporary string map; the other takes one entry
// point away and checks how far a refresh gets before it throws.
class GameRankTest : public sdk_test::SdkTest {};

TEST_F(GameRankTest, TheProfileGoesThroughAMapThatIsFreedRightAfter) {
    BareGame game;
    FakeSdk::Reset();
    UserInfo info;
    info.userId = "not sent";
    info.userName = "游客1234";
    info.sex = 1;
    info.headImgUrl = "1";
    info.score_all = "0";
    info.score_week = "0";
    GameRank::setDefaultUserInfo("QRBT", info);
    const auto calls = FakeSdk::Calls();
    // One call makes the map, three fill it, one hands it over and one frees it. The user id and
    // both scores are set above but must not show up.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].name, "zogame_cmap_init_str_str");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"user_name", "游客1234"}));
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"user_sex", "1"}));
    EXPECT_EQ(calls[3].args, (std::vector<std::string>{"user_image", "1"}));
    EXPECT_EQ(calls[4].name, "Zogame_GameRank_setDefaultUserInfo");
    EXPECT_EQ(calls[4].args,
              (std::vector<std::string>{"QRBT", "user_name=游客1234,user_sex=1,user_image=1"}));
    EXPECT_EQ(calls[5].name, "zogame_cmap_cleanup");
    EXPECT_EQ(FakeSdk::LiveMaps(), 0);
}

TEST_F(GameRankTest, ARefreshWhoseNetworkSyncIsMissingFailsOnTheCaller) {
    NativeLibrary::SetFolder(FakeSdk::PartialFolder());
    BareGame game;
    SdkLoader::init();
    FakeSdk::Reset();
    bool called = false;
    try {
        GameRank::updateRankInfo("QRBT", "all", [&](std::int32_t) { called = true; });
        ADD_FAILURE() << "no error";
    } catch (const NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Unable to find method for p/invoke: 'Zogame_GameRank_updateRankInfoNetSync'");
    }
    // The local update had already run when the lookup of the network sync failed.
    EXPECT_EQ(FakeSdk::Names(), std::vector<std::string>{"Zogame_GameRank_updateRankInfoLocal"});
    // Five steps give a wrongly queued callback time to arrive.
    game.Step(5);
    EXPECT_FALSE(called);
}

} // namespace
