/*
 * Stands between the game and the Android bridge: static calls look the bridge up at each use and
 * forward to it, or fall back to doing nothing or an empty string when it is null. ShowAd reads a
 * configuration string through that bridge and picks between paying at once, an interstitial and a
 * rewarded video. A video's reward travels from the bridge's answer through a per-call object to
 * the real-time delayed calls. The bridge pointer is shared by all of them, so SetManager has to
 * come first.
 */
#include "sdk/zo_game.h"

#include <charconv>
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "sdk/android_manager.h"
#include "sdk/sdk_reset_hook.h"
#include "shell/tools_manager.h"

namespace {

SdkResetHook g_managerReset([] { ZoGame::SetManager(nullptr); });

void LogMissing(const char* line) {
    engine::log().Info(line);
}

// One OpenAd call: its reward, and whether the SDK has granted it already.
struct AdRewardCall {
    ZoGame::Action action;
    bool m_isSuccessLock = false;

    void OnAnswer(const std::string& t) {
        // Another answer leaves the lock open, so a later "success" for the same call can still
        // pay.
        if (t != "success") {
            ZoGame::ShowToast(engine::texts().Get(ZoGame::kNoVideoToast));
            return;
        }
        if (m_isSuccessLock) {
            engine::log().Error("Android 重复调用");
            return;
        }
        m_isSuccessLock = true;
        ToolsManager& tools = ToolsManager::Instance();
        if (!tools.DH) {
            engine::log().Error("ZoGame OpenAd: no delayed calls before the main scene; the reward is lost");
            return;
        }
        // Real time: the reward comes also while the game is paused behind the video.
        tools.DelayCallUnScale(0.1f, [reward = action] {
            // The delayed call holds its own copy of the reward; an empty one is skipped because
            // calling an empty std::function throws.
            if (reward) reward();
        });
    }
};

// A decimal int32 with optional surrounding spaces and sign; nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    // For " 12 " the first index is 1 and the last 2, which gives a length of 2.
    s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
    // from_chars takes a minus sign but no plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first foreign character, so "12a" is caught by the end check and an
    // overflowing number by the error code.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

void ZoGame::SetManager(AndroidManager* m) {
    g_managerReset.Arm();
    manager_ = m;
}

AndroidManager* ZoGame::AdManager() {
    AndroidManager* m = manager();
    if (!m) LogMissing("ZoGame __OpenAd manager is null");
    return m;
}

void ZoGame::OpenAd(Action action) {
    AndroidManager* m = AdManager();
    if (!m) return;
    // std::function may be copied; the shared pointer makes every copy of the answer callback use
    // one lock.
    auto call = std::make_shared<AdRewardCall>();
    call->action = std::move(action);
    m->OpenAd([call](const std::string& t) { call->OnAnswer(t); });
}

void ZoGame::ShowAd(const std::string& key, Action successBack, const std::string& defv) {
    const std::string conf = ObtainGameControlConf(key, defv);
    // Holds successBack by reference, so it must not run after the move into OpenAd below; only
    // mode 2 moves it, and mode 2 never pays here.
    auto pay = [&] {
        if (successBack) successBack();
    };
    // Also the case without a bridge: the lookup then returns an empty string, not `defv`, and the
    // player is paid without an advert.
    if (conf.empty()) {
        pay();
        return;
    }
    const std::size_t plus = conf.find('+');
    // Without a "+" the whole string is the mode, so a plain "0" is valid.
    const std::optional<std::int32_t> mode = ParseInt32(std::string_view(conf).substr(0, plus));
    auto abandon = [&] {
        engine::log().Warning("ZoGame ShowAd: the game control configuration \"" + conf + "\" of key \"" +
                              key + "\" is not two integers joined by \"+\"");
    };
    if (!mode) return abandon();
    if (*mode == 0) {
        pay();
        return;
    }
    // Paid before the percent is read, so a bad second half or a missed draw cannot cost the
    // player a mode 1 reward.
    if (*mode == 1) pay();
    if (plus == std::string::npos) return abandon();
    const std::size_t next = conf.find('+', plus + 1);
    const std::optional<std::int32_t> percent = ParseInt32(std::string_view(conf).substr(
        plus + 1, next == std::string::npos ? std::string::npos : next - plus - 1));
    if (!percent) return abandon();
    const int r = engine::random().Range(1, 101);
    // With "2+30" a draw of 30 goes on to the video, while 31 ends here with nothing paid.
    if (*percent == 0 || r > *percent) return;
    if (*mode == 1)
        OpenAdInters();
    else if (*mode == 2)
        OpenAd(std::move(successBack));
    else
        pay();
}

void ZoGame::OpenAdBanner() {
    if (AndroidManager* m = AdManager()) m->OpenAdBanner();
}

void ZoGame::OpenAdNativeBanner(std::int32_t percentHeight) {
    if (AndroidManager* m = AdManager()) m->OpenAdNativeBanner(percentHeight);
}

void ZoGame::OpenAdInters() {
    if (AndroidManager* m = AdManager()) m->OpenAdInters();
}

void ZoGame::OpenAdNativeInters() {
    if (AndroidManager* m = AdManager()) m->OpenAdNativeInters();
}

void ZoGame::OpenAdExpress(std::int32_t percentTop, std::int32_t percentLeft, std::int32_t percentWidth,
                           std::int32_t percentHeight, Action) {
    if (AndroidManager* m = AdManager())
        m->OpenAdExpress(percentTop, percentLeft, percentWidth, percentHeight);
}

void ZoGame::ShowToast(const std::string& msg) {
    if (AndroidManager* m = manager())
        m->ShowToast(msg);
    else
        LogMissing("ZoGame __ShowToast manager is null");
}

void ZoGame::ShowPrivacyPolicy() {
    if (AndroidManager* m = manager())
        m->ShowPrivacyPolicy();
    else
        LogMissing("ZoGame __ShowPrivacyPolicy manager is null");
}

void ZoGame::ShowUserAgreement() {
    if (AndroidManager* m = manager())
        m->ShowUserAgreement();
    else
        LogMissing("ZoGame __ShowUserAgreement manager is null");
}

std::string ZoGame::GetPlatformName() {
    if (AndroidManager* m = manager()) return m->GetPlatformName();
    LogMissing("ZoGame __GetPlatformName manager is null");
    return {};
}

void ZoGame::JumpLeisureSubject() {
    if (AndroidManager* m = manager())
        m->JumpLeisureSubject();
    else
        LogMissing("ZoGame __JumpLeisureSubject manager is null");
}

std::string ZoGame::ObtainGameControlConf(const std::string& key, const std::string& dv) {
    AndroidManager* m = manager();
    return m ? m->ObtainGameControlConf(key, dv) : std::string();
}
