#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/object.h"
#include "sdk/boundary/java_object.h"
#include "sdk/boundary/zogame_abi.h"
#include "sdk/host/activity_settings.h"
#include "sdk/host/host_inbox.h"

namespace sdk_host {
class SdkOverlay;
}

// The Android activity of the desktop build: answers the Java methods the game calls by
// name, showing adverts, toasts, pages and dialogs in the host's own overlay. Without a
// window the adverts have no screen: a rewarded video answers from the ads mode on a later
// frame. Made on the main thread; its presenters may be called from any thread.
class DesktopActivity : public JavaObject {
public:
    explicit DesktopActivity(sdk_host::ActivitySettings settings);
    ~DesktopActivity() override;

    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override;
    const sdk_host::ActivitySettings& settings() const { return settings_; }

    // What the libraries' presenters show; from any thread, on screen at the next frame.
    void PostToast(std::string text);
    void PostExitDialog(Zogame_Host_Answer answer);

    // The overlay, built on first use; null off the main thread or without a running engine.
    sdk_host::SdkOverlay* Overlay();

private:
    using Method = std::function<JavaValue(const std::vector<JavaValue>&)>;
    void DefineMethods();
    // Runs `f` with the overlay now on the main thread, else at the overlay's next Update.
    void OnMain(sdk_host::HostInbox::Task f);
    void ShowRewardVideo(const JavaObjectPtr& listener);

    sdk_host::ActivitySettings settings_;
    std::map<std::string, Method> methods_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    std::shared_ptr<sdk_host::HostInbox> inbox_ = std::make_shared<sdk_host::HostInbox>();
    engine::Ref<sdk_host::SdkOverlay> overlay_;
};
