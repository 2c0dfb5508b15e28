#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"

class AndroidManager;

// What the game calls for adverts, toasts and system pages. Each operation checks that the bridge
// object has started and forwards to it; without it the operation logs and yields its default.
class ZoGame {
public:
    using Action = std::function<void()>;

    // A rewarded video; `action` runs once, 0.1 s of real time after the SDK's "success".
    static void OpenAd(Action action) { OpenAd_(std::move(action)); }
    // A button steered by the game control configuration of `key` ("mode+percent", `defv` when
    // unset): mode 0 pays at once; 1 pays and shows an interstitial with the given chance; 2 shows
    // a rewarded video with that chance and pays on its success; any other mode pays.
    static void ShowAd(const std::string& key, Action successBack, const std::string& defv) {
        ShowAd_(key, std::move(successBack), defv);
    }
    static void OpenAdBanner() { OpenAdBanner_(); }
    static void OpenAdNativeBanner(std::int32_t percentHeight) { OpenAdNativeBanner_(percentHeight); }
    static void OpenAdInters() { OpenAdInters_(); }
    static void OpenAdNativeInters() { OpenAdNativeInters_(); }
    // `action` is not called: an in-layout advert has no end to wait for.
    static void OpenAdExpress(std::int32_t percentTop, std::int32_t percentLeft, std::int32_t percentWidth,
                              std::int32_t percentHeight, Action action) {
        OpenAdExpress_(percentTop, percentLeft, percentWidth, percentHeight, std::move(action));
    }
    static void ShowToast(const std::string& msg) { ShowToast_(msg); }
    static void ShowPrivacyPolicy() { ShowPrivacyPolicy_(); }
    static void ShowUserAgreement() { ShowUserAgreement_(); }
    static std::string GetPlatformName() { return GetPlatformName_(); }
    static void JumpLeisureSubject() { JumpLeisureSubject_(); }
    static std::string ObtainGameControlConf(const std::string& key, const std::string& dv) {
        return ObtainGameControlConf_(key, dv);
    }

    // The bridge object in use; set when it starts.
    static AndroidManager* manager() { return manager_.get(); }
    static void SetManager(AndroidManager* m);

    static constexpr const char* kNoVideoToast = "暂无视频广告，请稍后再试";

private:
    static void OpenAd_(Action action);
    static void ShowAd_(const std::string& key, Action successBack, const std::string& defv);
    static void OpenAdBanner_();
    static void OpenAdNativeBanner_(std::int32_t percentHeight);
    static void OpenAdInters_();
    static void OpenAdNativeInters_();
    static void OpenAdExpress_(std::int32_t percentTop, std::int32_t percentLeft, std::int32_t percentWidth,
                               std::int32_t percentHeight, Action action);
    static void ShowToast_(const std::string& msg);
    static void ShowPrivacyPolicy_();
    static void ShowUserAgreement_();
    static std::string GetPlatformName_();
    static void JumpLeisureSubject_();
    static std::string ObtainGameControlConf_(const std::string& key, const std::string& dv);

    // The bridge for an advert call, or nullptr after logging that it is missing.
    static AndroidManager* AdManager();

    static inline engine::Ref<AndroidManager> manager_;
};
