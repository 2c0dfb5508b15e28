/*
 * Answers the game's calls by method name from a table of handlers filled in the constructor. A
 * handler unpacks its arguments with JavaArgs and returns a value straight away; whatever it shows
 * goes through OnMain, which runs the task now or leaves it in the inbox shared with the overlay.
 * The settings are fixed at construction and only read afterwards. Tasks may run after the call
 * has returned, so they carry copies of what they need.
 */
#include "sdk/host/desktop_activity.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/host/advert_screens.h"
#include "sdk/host/dialog_screens.h"
#include "sdk/host/java_args.h"
#include "sdk/host/sdk_overlay.h"
#include "sdk/host/ui_build.h"

using sdk_host::HostInbox;
using sdk_host::JavaArgs;
using sdk_host::SdkOverlay;
namespace adverts = sdk_host::adverts;
namespace dialogs = sdk_host::dialogs;
namespace texts = sdk_host::texts;

// The handlers capture `this`, so the table is good only as long as this object lives.
DesktopActivity::DesktopActivity(sdk_host::ActivitySettings settings) : settings_(std::move(settings)) {
    DefineMethods();
}

// The overlay belongs to the engine's world, so it has to be destroyed by hand. The last shared
// pointer may be let go on another thread or after the engine has ended, and then the world must
// not be touched.
DesktopActivity::~DesktopActivity() {
    if (std::this_thread::get_id() == mainThread_ && engine::Engine::Exists())
        if (SdkOverlay* o = overlay_.get()) engine::world().Destroy(o->gameObject());
}

// A name that is not in the table throws under Java's own error name, so the caller sees it as a
// Java failure.
JavaValue DesktopActivity::Call(const std::string& method, const std::vector<JavaValue>& args) {
    auto it = methods_.find(method);
    if (it == methods_.end()) throw JavaException("java.lang.NoSuchMethodError: " + method);
    return it->second(args);
}

SdkOverlay* DesktopActivity::Overlay() {
    if (std::this_thread::get_id() != mainThread_ || !engine::Engine::Exists()) return nullptr;
    // The thread that made this activity must also be the engine's main thread; otherwise no
    // overlay is built and tasks stay in the inbox.
    if (engine::engine().mainThread() != mainThread_) return nullptr;
    // The handle is tested on each call, so an overlay that has gone is replaced by a new one on
    // the same inbox, and waiting tasks are kept.
    if (!overlay_) overlay_ = SdkOverlay::Create(inbox_);
    return overlay_.get();
}

// A task gets the overlay as its parameter because at posting time there may be none yet. On the
// main thread it runs inside this call, so what it shows is built before the call returns.
void DesktopActivity::OnMain(HostInbox::Task f) {
    if (SdkOverlay* o = Overlay())
        f(*o);
    else
        inbox_->Post(std::move(f));
}

void DesktopActivity::PostToast(std::string text) {
    OnMain([text = std::move(text)](SdkOverlay& o) { dialogs::ShowToast(o.toasts(), text); });
}

// The library's answer takes a number: 1 for yes, 0 for no or for a dialog that went without a
// click.
void DesktopActivity::PostExitDialog(Zogame_Host_Answer answer) {
    OnMain([answer](SdkOverlay& o) {
        dialogs::ShowExitDialog(o.dialogs(), [answer](bool yes) { answer(yes ? 1 : 0); });
    });
}

void DesktopActivity::ShowRewardVideo(const JavaObjectPtr& listener) {
    // Checked before anything is posted, so a null or wrong listener throws to the caller itself.
    // The cast of a null pointer gives null and ends up here too.
    const auto* proxy = dynamic_cast<const JavaProxy*>(listener.get());
    if (!proxy || proxy->interfaceName() != kRewardListener)
        throw JavaException("ShowRewardVideoAd: the listener is not a " + std::string(kRewardListener));
    // Holds the listener until the answer is delivered. By then the game's request has returned
    // and nobody above could handle a Java exception, so it is logged here.
    auto deliver = [listener](const std::string& result) {
        engine::log().Info("SDK host: rewarded video answers " + result);
        try {
            listener->Call("CallBack", {result});
        } catch (const JavaException& e) {
            engine::log().Error(std::string("SDK host: the reward listener failed: ") + e.what());
        }
    };
    // Copied to locals so that the task does not capture `this`: it may still wait in the inbox
    // when the activity is gone.
    const bool available = settings_.adsAvailable(), window = settings_.window;
    const int seconds = settings_.rewardVideoSeconds;
    // The order decides the answer: adverts switched off give "none" even without a window, and a
    // run without a window then gives "success" with no countdown.
    OnMain([=](SdkOverlay& o) {
        // Never inside the request: the game expects its listener to hear on a later frame.
        if (!available) return o.Later([deliver] { deliver("none"); });
        if (!window) return o.Later([deliver] { deliver("success"); });
        // ShowReward would replace the video on screen, and the first listener would then get no
        // answer; so the newcomer is turned away.
        if (o.screens()->FindChild(adverts::kReward)) return o.Later([deliver] { deliver("busy"); });
        adverts::ShowReward(o.screens(), seconds, deliver);
    });
}

void DesktopActivity::DefineMethods() {
    // Adverts with a screen of their own: only in a window, and only while adverts are on.
    auto advert = [this](HostInbox::Task show) {
        // The game gets the same empty value whether the advert is shown or skipped.
        if (settings_.window && settings_.adsAvailable()) OnMain(std::move(show));
        return JavaValue{};
    };
    // Texts are looked up on the main thread, where the screens are built.
    auto page = [this](std::function<texts::Page()> make) {
        OnMain([make = std::move(make)](SdkOverlay& o) { dialogs::ShowPage(o.screens(), make()); });
        return JavaValue{};
    };
    auto toast = [this](std::string text) {
        PostToast(std::move(text));
        return JavaValue{};
    };
    auto toastOf = [this](const char* id) {
        // The task keeps the bare pointer, so `id` must outlive this call, as the text constants
        // passed below do.
        OnMain([id](SdkOverlay& o) { dialogs::ShowToast(o.toasts(), texts::Get(id)); });
        return JavaValue{};
    };
    using Args = const std::vector<JavaValue>&;

    methods_ = {
        {"ShowRewardVideoAd",
         [this](Args a) {
             auto [listener] = JavaArgs<JavaObjectPtr>("ShowRewardVideoAd", a);
             ShowRewardVideo(listener);
             return JavaValue{};
         }},
        {"ShowBannerAd",
         [advert](Args a) {
             JavaArgs<>("ShowBannerAd", a);
             // 0 asks ShowBanner for its standard height.
             return advert([](SdkOverlay& o) { adverts::ShowBanner(o.ads(), 0.0f); });
         }},
        {"ShowNativeBannerAd",
         [advert](Args a) {
             auto [percentHeight] = JavaArgs<std::int32_t>("ShowNativeBannerAd", a);
             // The number counts thousandths, despite its name: 250 gives a quarter of the screen.
             // The lower bound is 1 because a fraction of 0 would mean the standard height.
             const float fraction = static_cast<float>(std::clamp(percentHeight, 1, 1000)) / 1000.0f;
             return advert([fraction](SdkOverlay& o) { adverts::ShowBanner(o.ads(), fraction); });
         }},
        {"closeBannerAd",
         [this](Args a) {
             JavaArgs<>("closeBannerAd", a);
             // Closing does not pass through the advert gate, so it works whatever the settings
             // say.
             OnMain([](SdkOverlay& o) { sdk_host::ui::DestroyChild(o.ads(), adverts::kBanner); });
             return JavaValue{};
         }},
        {"ShowInterstitialAd",
         [advert](Args a) {
             JavaArgs<>("ShowInterstitialAd", a);
             return advert([](SdkOverlay& o) {
                 adverts::ShowInterstitial(o.screens(), texts::Get(texts::kInterstitialSpace));
             });
         }},
        {"ShowNativeInterstitialAd",
         [advert](Args a) {
             JavaArgs<>("ShowNativeInterstitialAd", a);
             return advert([](SdkOverlay& o) {
                 adverts::ShowInterstitial(o.screens(), texts::Get(texts::kNativeInterstitialSpace));
             });
         }},
        {"ShowSplashAd",
         [advert](Args a) {
             JavaArgs<>("ShowSplashAd", a);
             return advert([](SdkOverlay& o) { adverts::ShowSplash(o.screens()); });
         }},
        {"ShowNativeAd",
         [advert](Args a) {
             // The order is top, left, width, height, as ShowNativeAd takes them. All four have
             // the same type, so a swap would still compile.
             const auto box =
                 JavaArgs<std::int32_t, std::int32_t, std::int32_t, std::int32_t>("ShowNativeAd", a);
             return advert([box](SdkOverlay& o) {
                 const auto [top, left, width, height] = box;
                 adverts::ShowNativeAd(o.ads(), top, left, width, height);
             });
         }},
        {"closeNativeAd",
         [this](Args a) {
             JavaArgs<>("closeNativeAd", a);
             OnMain([](SdkOverlay& o) { sdk_host::ui::DestroyChild(o.ads(), adverts::kNativeAd); });
             return JavaValue{};
         }},
        {"isReady",
         [this](Args a) {
             JavaArgs<>("isReady", a);
             // Does not look at the window: a headless run with adverts on says ready, and its
             // rewarded video does answer "success".
             return JavaValue{settings_.adsAvailable()};
         }},
        {"showToast",
         [toast](Args a) {
             auto [text] = JavaArgs<std::string>("showToast", a);
             return toast(text);
         }},
        {"showPrivacyPolicy",
         [this, page](Args a) {
             JavaArgs<>("showPrivacyPolicy", a);
             return page([dataDir = settings_.dataDir] { return texts::PrivacyPolicy(dataDir); });
         }},
        {"showUserAgreement",
         [page](Args a) {
             JavaArgs<>("showUserAgreement", a);
             return page(&texts::UserAgreement);
         }},
        {"showFeedback",
         [this](Args a) {
             JavaArgs<>("showFeedback", a);
             OnMain([dataDir = settings_.dataDir](SdkOverlay& o) {
                 // The feedback page may save many frames later, so the toast layer is kept as a
                 // Ref and tested then.
                 const engine::Ref<engine::SceneObject> layer(o.toasts());
                 dialogs::ShowFeedback(o.screens(), dataDir, [layer](const std::string& text) {
                     if (layer) dialogs::ShowToast(layer.get(), text);
                 });
             });
             return JavaValue{};
         }},
        {"queryPlatform",
         [this](Args a) {
             JavaArgs<>("queryPlatform", a);
             return JavaValue{settings_.channel};
         }},
        {"jumpLeisureSubject",
         [toastOf](Args a) {
             JavaArgs<>("jumpLeisureSubject", a);
             return toastOf(texts::kNoGameCorner);
         }},
        {"ordinaryEvent",
         [](Args a) {
             auto [key] = JavaArgs<std::string>("ordinaryEvent", a);
             engine::log().Info("SDK event: " + key);
             return JavaValue{};
         }},
        {"obtainBangsHeight",
         [](Args a) {
             JavaArgs<>("obtainBangsHeight", a);
             // A desktop window has no notch.
             return JavaValue{std::int32_t{0}};
         }},
        {"openStoreReviewPage",
         [toastOf](Args a) {
             JavaArgs<>("openStoreReviewPage", a);
             // The toast tells the player; the game hears false, since no page was opened.
             toastOf(texts::kNoStore);
             return JavaValue{false};
         }},
        {"obtainGameControlConf",
         [this](Args a) {
             auto [key, defValue] = JavaArgs<std::string, std::string>("obtainGameControlConf", a);
             auto it = settings_.gameControlConf.find(key);
             // A key present in the settings wins even with an empty value; the caller's default
             // is only for absent keys.
             return JavaValue{it != settings_.gameControlConf.end() ? it->second : defValue};
         }},
    };
}
