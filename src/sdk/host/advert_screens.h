#pragma once

#include <functional>
#include <string>

#include "engine/scene_object.h"

// The simulated adverts of the desktop build. Each is a child of `layer` with a fixed name,
// so showing one again replaces it and a test or tool finds it by path.
namespace sdk_host::adverts {

inline constexpr const char* kBanner = "Banner";
inline constexpr const char* kNativeAd = "NativeAd";
inline constexpr const char* kInterstitial = "Interstitial";
inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kReward = "RewardAdvert";

// A strip along the bottom, `heightFraction` of the screen tall (0: the standard height).
void ShowBanner(engine::SceneObject* layer, float heightFraction);
// An advert space placed in thousandths of the screen, from its top left corner.
void ShowNativeAd(engine::SceneObject* layer, int top, int left, int width, int height);
// A card over the game until it is closed.
void ShowInterstitial(engine::SceneObject* layer, const std::string& label);
// A full screen that closes itself after a few seconds, or at once with its skip button.
void ShowSplash(engine::SceneObject* layer);
// The rewarded video: a countdown of `seconds`, then a claim button. `answer` hears once:
// "success" when the video was watched to its end, "close" when it was closed before.
void ShowReward(engine::SceneObject* layer, int seconds, std::function<void(const std::string&)> answer);

} // namespace sdk_host::adverts
