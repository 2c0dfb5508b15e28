/*
 * Forwards ad, dialog and configuration requests from the game to Java methods named by text on
 * the current activity. Start takes that activity from the Java runtime and keeps it in AUM; each
 * request then fetches it through Activity, so a request made while AUM is empty only logs and
 * does nothing in Java. Results come back through the typed Call helpers, which turn a result of
 * the wrong type into a default. The two AndroidToHost methods run the other way and only log.
 */
#include "sdk/android_manager.h"

#include <memory>

#include "engine/engine.h"
#include "engine/resources.h"
#include "sdk/listener_adapter.h"
#include "sdk/zo_game.h"

void AndroidManager::Start() {
    gameObject()->SetPersistent(true);
    // The Java side sends its messages to this name.
    gameObject()->SetName(kObjectName);
    JavaRuntime* runtime = JavaRuntime::Current();
    // The activity is looked up here and not again by the requests, so a runtime set after Start
    // leaves AUM null.
    AUM = runtime ? runtime->GetStaticObject(kPlayerClass, "currentActivity") : nullptr;
    ZoGame::SetManager(this);
}

// The returned pointer is borrowed: AUM owns the activity, so use it within the call and do not
// store it.
JavaObject* AndroidManager::Activity(const char* line) {
    if (!AUM) engine::log().Info(line);
    return AUM.get();
}

// The callback moves into a ListenerAdapter passed as the single argument. Without an activity it
// is dropped uncalled, so a caller must not wait for an answer.
void AndroidManager::OpenAd(std::function<void(const std::string&)> callback) {
    if (JavaObject* a = Activity())
        a->CallVoid("ShowRewardVideoAd",
                    {JavaObjectPtr(std::make_shared<ListenerAdapter>(std::move(callback)))});
}

void AndroidManager::OpenAdBanner() {
    if (JavaObject* a = Activity()) a->CallVoid("ShowBannerAd");
}

// The braces build a list of one int argument, not a vector of percentHeight empty values.
void AndroidManager::OpenAdNativeBanner(std::int32_t percentHeight) {
    if (JavaObject* a = Activity()) a->CallVoid("ShowNativeBannerAd", {percentHeight});
}

void AndroidManager::CloseAdBanner() {
    if (JavaObject* a = Activity()) a->CallVoid("closeBannerAd");
}

void AndroidManager::OpenAdInters() {
    if (JavaObject* a = Activity()) a->CallVoid("ShowInterstitialAd");
}

void AndroidManager::OpenAdNativeInters() {
    if (JavaObject* a = Activity()) a->CallVoid("ShowNativeInterstitialAd");
}

void AndroidManager::OpenAdSplash() {
    if (JavaObject* a = Activity()) a->CallVoid("ShowSplashAd");
}

void AndroidManager::OpenAdExpress(std::int32_t percentTop, std::int32_t percentLeft,
                                   std::int32_t percentWidth, std::int32_t percentHeight) {
    engine::log().Info(
        "percentTop:" + std::to_string(percentTop) + " percentLeft:" + std::to_string(percentLeft) +
        " percentWidth:" + std::to_string(percentWidth) + " percentHeight:" + std::to_string(percentHeight));
    // Java receives these by position, so the order top, left, width, height must stay.
    if (JavaObject* a = Activity())
        a->CallVoid("ShowNativeAd", {percentTop, percentLeft, percentWidth, percentHeight});
}

void AndroidManager::ClostExpressAd() {
    if (JavaObject* a = Activity()) a->CallVoid("closeNativeAd");
}

// False means either no activity, where the test stops before the call, or a Java result that is
// false or not a boolean.
bool AndroidManager::IsAdReady() {
    JavaObject* a = Activity();
    return a && a->CallBool("isReady");
}

void AndroidManager::ShowToast(const std::string& msg) {
    if (JavaObject* a = Activity()) a->CallVoid("showToast", {msg});
}

void AndroidManager::JumpLeisureSubject() {
    if (JavaObject* a = Activity()) a->CallVoid("jumpLeisureSubject");
}

void AndroidManager::ShowPrivacyPolicy() {
    if (JavaObject* a = Activity()) a->CallVoid("showPrivacyPolicy");
}

void AndroidManager::ShowUserAgreement() {
    if (JavaObject* a = Activity()) a->CallVoid("showUserAgreement");
}

void AndroidManager::ShowFeedback() {
    if (JavaObject* a = Activity()) a->CallVoid("showFeedback");
}

std::string AndroidManager::GetPlatformName() {
    JavaObject* a = Activity();
    return a ? a->CallString("queryPlatform") : std::string();
}

void AndroidManager::OrdinaryEvent(const std::string& eventKey) {
    if (JavaObject* a = Activity()) a->CallVoid("ordinaryEvent", {eventKey});
}

// Passes its own log line, so a missing activity can be told apart here from the other requests.
std::int32_t AndroidManager::GetBangHeight() {
    JavaObject* a = Activity("!!!BangHeight AUM is null");
    return a ? a->CallInt("obtainBangsHeight") : 0;
}

bool AndroidManager::OpenStoreReviewPage() {
    JavaObject* a = Activity();
    return a && a->CallBool("openStoreReviewPage");
}

std::string AndroidManager::ObtainGameControlConf(const std::string& key, const std::string& defValue) {
    JavaObject* a = Activity();
    return a ? a->CallString("obtainGameControlConf", {key, defValue}) : std::string();
}

void AndroidManager::AndroidToHost() {
    engine::log().Info("Invoke AndroidToHost");
}

void AndroidManager::AndroidToHostParameter(const std::string& str) {
    engine::log().Info("Invoke AndroidToHostParameter:" + str);
}

// The key is the text kind() returns; it differs from kObjectName, which names the scene object.
void RegisterSdkComponents() {
    engine::ComponentRegistry::Register("AndroidManager", [] { return std::make_unique<AndroidManager>(); });
}
