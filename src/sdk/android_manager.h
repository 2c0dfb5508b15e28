#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "sdk/boundary/java_object.h"

// The one scene object through which the game reaches the Java SDK on the current activity.
// Without the activity every call logs "!!!AndroidManager AUM is null" and yields its default; an
// error thrown by a Java call reaches the caller.
class AndroidManager : public engine::ComponentOf<AndroidManager, engine::Behaviour> {
public:
    static constexpr const char* kObjectName = "AndroidManaager";

    const char* kind() const override { return "AndroidManager"; }
    void Start() override;

    void OpenAd(std::function<void(const std::string&)> callback);
    void OpenAdBanner();
    void OpenAdNativeBanner(std::int32_t percentHeight);
    void CloseAdBanner();
    void OpenAdInters();
    void OpenAdNativeInters();
    void OpenAdSplash();
    void OpenAdExpress(std::int32_t percentTop, std::int32_t percentLeft, std::int32_t percentWidth,
                       std::int32_t percentHeight);
    void ClostExpressAd();
    bool IsAdReady();
    void ShowToast(const std::string& msg);
    void JumpLeisureSubject();
    void ShowPrivacyPolicy();
    void ShowUserAgreement();
    void ShowFeedback();
    std::string GetPlatformName();
    void OrdinaryEvent(const std::string& eventKey);
    std::int32_t GetBangHeight();
    bool OpenStoreReviewPage();
    std::string ObtainGameControlConf(const std::string& key, const std::string& defValue);

    // Messages the Java side sends to this object by its name.
    void AndroidToHost();
    void AndroidToHostParameter(const std::string& str);

    JavaObjectPtr AUM;

private:
    // The activity, or nullptr after logging `line`.
    JavaObject* Activity(const char* line = "!!!AndroidManager AUM is null");
};

void RegisterSdkComponents();
