#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "sdk/game_rank.h"

namespace engine {
class AsyncOperation;
class RectTransform;
class Slider;
class Text;
} // namespace engine

// The in-layout advert box in thousandths of the screen width and height.
struct AdvertBoxPercent {
    std::int32_t percentWidth = 0;
    std::int32_t percentHeight = 0;
};

// A box in units of the 1080 x 2248 reference layout, measured on a screen of the given size.
// A screen less than twice as tall as wide gets nine tenths of the width.
AdvertBoxPercent MeasureAdvertBox(float boxWidth, float boxHeight, int screenWidth, int screenHeight);

// The ranking profile of a player who has none: "游客" and a number from 1000 to 9998.
UserInfo GuestUserInfo();

// GameLoder: the loading scene's behaviour. Starts the device SDK, the frame pacing, the guest
// ranking profile and the saved reward state; 0.2 s later refreshes that state for the launch
// and loads the main scene, counting its progress to 100 % a percent a frame at most.
class GameLoder : public engine::ComponentOf<GameLoder, engine::Behaviour> {
public:
    static constexpr const char* kMainScene = "MainScene";
    static constexpr double kLoadDelay = 0.2;
    static constexpr int kFrameRate = 120;

    const char* kind() const override { return "GameLoder"; }
    void Configure(const nlohmann::json& j, const engine::PathResolver& paths) override;

    void Start() override;
    void Update() override;

    // The SDK, the project id, the frame pacing and the ranking profile.
    void Init();
    void InitRank();
    void LoadNextScence();
    engine::Routine LoadSceneAsync();

    engine::Ref<engine::Slider> proSlider_; // may be absent
    engine::Ref<engine::Text> txtLoad;
    engine::Ref<engine::RectTransform> adTrans;
    std::string projectID;
    std::shared_ptr<engine::AsyncOperation> async_;
    std::int32_t currProgress_ = 0;
    std::int32_t percentWidth = 0;
    std::int32_t percentHeight = 0;

private:
    engine::Routine LoadNextScenceLater();
    void PreloadExpressAd();
};
