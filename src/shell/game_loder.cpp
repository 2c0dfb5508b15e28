#include "shell/game_loder.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "sdk/sdk_guard.h"
#include "sdk/sdk_loader.h"
#include "sdk/zo_ads.h"
#include "sdk/zo_games.h"
#include "shell/const.h"
#include "wallet/hb_data_manager.h"

AdvertBoxPercent MeasureAdvertBox(float boxWidth, float boxHeight, int screenWidth, int screenHeight) {
    AdvertBoxPercent p;
    // The canvas scales by width, so the box's share of the width is the same on every screen.
    const double widthFraction = static_cast<double>(boxWidth) / engine::Screen::kReferenceWidth;
    const bool tall = screenWidth > 0 && screenHeight / screenWidth > 1;
    p.percentWidth = static_cast<std::int32_t>(tall ? widthFraction * 1000.0 : widthFraction * 0.9 * 1000.0);
    p.percentHeight =
        static_cast<std::int32_t>(static_cast<double>(boxHeight) / engine::Screen::kReferenceHeight * 1000.0);
    return p;
}

UserInfo GuestUserInfo() {
    UserInfo guest;
    guest.userName = "游客" + std::to_string(engine::random().Range(1000, 9999));
    guest.sex = 1;
    guest.headImgUrl = "1";
    guest.score_all = "0";
    guest.score_week = "0";
    return guest;
}

void GameLoder::Configure(const nlohmann::json& j, const engine::PathResolver& paths) {
    proSlider_ = engine::ResolveComponent<engine::Slider>(j, "proSlider", paths);
    txtLoad = engine::ResolveComponent<engine::Text>(j, "txtLoad", paths);
    adTrans = engine::ResolveComponent<engine::RectTransform>(j, "adTrans", paths);
}

void GameLoder::Start() {
    engine::screen().orientation = engine::ScreenOrientation::Portrait;
    engine::log().Info("SDK 初始化");
    Init();
    HB_DataManager::Instance(); // its first use loads the saved reward state, after the SDK
    StartRoutine(LoadNextScenceLater());
    PreloadExpressAd();
}

void GameLoder::Init() {
    // No SDK call may come before this one. Each step is guarded: a missing library or entry
    // point is logged and never stops the start.
    SdkGuard([] { SdkLoader::init(); });
    projectID = TryCall(std::string(), [] { return ZoGames::getPrjectId(); });
    engine::time().vSyncCount = 0;
    engine::time().targetFrameRate = kFrameRate;
    InitRank();
}

void GameLoder::InitRank() {
    const UserInfo guest = GuestUserInfo();
    const std::string& mode = Const::Instance().modeId;
    SdkGuard([&] { GameRank::setDefaultUserInfo(mode, guest); });
    // Its answer comes after this scene may be gone, so it must not reach back into it.
    SdkGuard([&] { GameRank::updateRankInfo(mode, "all", [](std::int32_t) {}); });
}

void GameLoder::PreloadExpressAd() {
    engine::RectTransform* box = adTrans.get();
    if (!box) {
        engine::log().Debug("GameLoder adTrans is not find");
        return;
    }
    const engine::Rect r = box->rect();
    const engine::Screen& screen = engine::screen();
    const AdvertBoxPercent p = MeasureAdvertBox(r.size.x, r.size.y, screen.width, screen.height);
    percentWidth = p.percentWidth;
    percentHeight = p.percentHeight;
    const std::string& position = Const::Instance().AdList[Const::kExpress];
    SdkGuard([&] { ZoAds::loadExpressAd(position, percentWidth, percentHeight); });
}

engine::Routine GameLoder::LoadNextScenceLater() {
    co_await engine::WaitForSeconds(kLoadDelay);
    LoadNextScence();
}

void GameLoder::LoadNextScence() {
    // Once per launch: the new day's draws, the player number, the counters back to 0; saved.
    HB_DataManager::Instance().LaunchRefresh();
    StartRoutine(LoadSceneAsync());
}

engine::Routine GameLoder::LoadSceneAsync() {
    async_ = engine::engine().LoadSceneAsync(kMainScene);
    if (!async_) co_return; // the engine has said that the scene is missing
    async_->allowSceneActivation = false;
    // A percent a frame at most, so the bar never jumps, whatever the load does.
    while (async_->progress() < engine::AsyncOperation::kLoadedProgress) {
        const int target = static_cast<int>(async_->progress() * 100.0f);
        if (currProgress_ < target) ++currProgress_;
        co_await engine::EndOfFrame();
    }
    while (currProgress_ < 100) {
        ++currProgress_;
        co_await engine::EndOfFrame();
    }
    async_->allowSceneActivation = true;
}

void GameLoder::Update() {
    engine::Slider* slider = proSlider_.get();
    if (!slider) return;
    slider->SetValue(static_cast<float>(currProgress_) / 100.0f);
    if (engine::Text* t = txtLoad.get()) t->text = std::to_string(currProgress_) + "%";
}
