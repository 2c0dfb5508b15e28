#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"
#include "sdk/android_manager.h"

// What the game calls for adverts, toasts and system pages. Each operation checks that the bridge
// object has started and forwards to it; without it the operation logs and yields its default.
class ZoGame {
public:
    using Action = std::function<void()>;

    // A rewarded video; `action` runs once, 0.1 s of real time after the SDK's "success".
    static void OpenAd(Action action);
    // A button steered by the game control configuration of `key` ("mode+percent", `defv` when
    // unset): mode 0 pays at once; 1 pays and shows an interstitial with the given chance; 2 shows
    // a rewarded video with that chance and pays on its success; any other mode pays.
    static void ShowAd(const std::string& key, Action successBack, const std::string& defv);
    static void OpenAdBanner();
    static void OpenAdNativeBanner(std::int32_t percentHeight);
    static void OpenAdInters();
    static void OpenAdNativeInters();
    // `action` is not called: an in-layout advert has no end to wait for.
    static void OpenAdExpress(std::int32_t percentTop, std::int32_t percentLeft, std::int32_t percentWidth,
                              std::int32_t percentHeight, Action action);
    static void ShowToast(const std::string& msg);
    static void ShowPrivacyPolicy();
    static void ShowUserAgreement();
    static std::string GetPlatformName();
    static void JumpLeisureSubject();
    static std::string ObtainGameControlConf(const std::string& key, const std::string& dv);

    // The bridge object in use; set when it starts.
    static AndroidManager* manager() { return manager_.get(); }
    static void SetManager(AndroidManager* m);

    // The toast of a rewarded video that did not play, by text id.
    static constexpr const char* kNoVideoToast = "ads.noVideo";

private:
    // The bridge for an advert call, or nullptr after logging that it is missing.
    static AndroidManager* AdManager();

    static inline engine::Ref<AndroidManager> manager_;
};
