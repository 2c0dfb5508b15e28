/*
 * Runs the SDK's start-up steps in a fixed order and keeps what they yield in g_last. The library
 * is initialised before the first call that depends on it, and the advert box is measured before
 * the preload that uses it. SDK calls go through a guard, so one that throws is logged and the
 * next still runs.
 */
#include "sdk/sdk_boot.h"

#include "engine/engine.h"
#include "sdk/game_rank.h"
#include "sdk/sdk_guard.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_reset_hook.h"
#include "sdk/zo_ads.h"
#include "sdk/zo_games.h"

namespace {

constexpr const char* kRankModeId = "QRBT";
constexpr const char* kExpressPosition = "express"; // the in-layout one of the advert positions

SdkBootResult g_last;
SdkResetHook g_resetHook([] { g_last = SdkBootResult(); });

} // namespace

AdvertBoxPercent MeasureAdvertBox(float boxWidth, float boxHeight, int screenWidth, int screenHeight) {
    AdvertBoxPercent p;
    // The canvas scales by width, so the box's share of the width is the same on every screen.
    const double widthFraction = static_cast<double>(boxWidth) / engine::Screen::kReferenceWidth;
    // Integer division: 1080 x 2248 gives 2 and counts as tall, 1080 x 2159 gives 1 and does not.
    // The width test prevents a division by zero.
    const bool tall = screenWidth > 0 && screenHeight / screenWidth > 1;
    // The 540 x 300 start-up box gives 500 on a tall screen and 450 otherwise; its height gives
    // 133, as the cast drops the fraction.
    p.percentWidth = static_cast<std::int32_t>(tall ? widthFraction * 1000.0 : widthFraction * 0.9 * 1000.0);
    p.percentHeight =
        static_cast<std::int32_t>(static_cast<double>(boxHeight) / engine::Screen::kReferenceHeight * 1000.0);
    return p;
}

const SdkBootResult& LastSdkBoot() {
    return g_last;
}

void BootDeviceSdk() {
    g_resetHook.Arm();
    g_last = SdkBootResult();
    engine::log().Info("SDK 初始化");
    SdkGuard([] { SdkLoader::init(); });
    g_last.projectID = TryCall(std::string(), [] { return ZoGames::getPrjectId(); });

    UserInfo guest;
    guest.userName = "游客" + std::to_string(engine::random().Range(1000, 9999));
    guest.sex = 1;
    guest.headImgUrl = "1";
    guest.score_all = "0";
    guest.score_week = "0";
    // Stored before the ranking calls, so the name is kept even if they fail.
    g_last.guestName = guest.userName;
    SdkGuard([&] { GameRank::setDefaultUserInfo(kRankModeId, guest); });
    SdkGuard([] { GameRank::updateRankInfo(kRankModeId, "all", [](std::int32_t) {}); });

    const engine::Screen& screen = engine::screen();
    g_last.advertBox =
        MeasureAdvertBox(kStartupAdvertBoxWidth, kStartupAdvertBoxHeight, screen.width, screen.height);
    SdkGuard([] {
        ZoAds::loadExpressAd(kExpressPosition, g_last.advertBox.percentWidth, g_last.advertBox.percentHeight);
    });
}
