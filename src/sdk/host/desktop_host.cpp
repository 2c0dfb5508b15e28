/*
 * Puts the SDK libraries, the activity and the Java runtime together, and takes them apart again
 * in the destructor. Install loads and configures the libraries, reads back the settings in force,
 * builds the activity from them, and only then hooks up the presenters and the runtime. The
 * presenters are plain functions without a context, so they reach the activity through a global
 * guarded by a mutex.
 */
#include "sdk/host/desktop_host.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/log.h"
#include "sdk/host/sdk_libraries.h"

namespace {

// The libraries call plain C presenters, so the installed activity is found here.
std::mutex g_mutex;
std::shared_ptr<DesktopActivity> g_activity;

// Returns a copy, so the activity outlives a presenter's call even if the host goes meanwhile, and
// the lock is not held while the presenter works.
std::shared_ptr<DesktopActivity> Installed() {
    std::lock_guard lock(g_mutex);
    return g_activity;
}

// A null text becomes an empty one, since a std::string must not be built from null.
void PresentToast(const char* text) {
    if (auto activity = Installed()) activity->PostToast(text ? text : "");
}

void PresentExitDialog(Zogame_Host_Answer answer) {
    if (auto activity = Installed()) activity->PostExitDialog(answer);
}

std::string HostConfiguration(const DesktopHostConfig& config) {
    nlohmann::json j = {{"dataDir", config.dataDir.string()}};
    if (config.channel) j["channel"] = *config.channel;
    if (config.adsMode) j["ads"] = *config.adsMode;
    return j.dump();
}

// Asks again with a larger buffer if the text and its terminator do not fit: a length of 5000
// against 4096 grows the buffer to 5001. If the second try falls short too, the result is empty,
// which Apply ignores.
std::string SettingsInForce(const sdk_host::SdkLibraries& libraries) {
    if (!libraries.getSettings) return {};
    std::vector<char> buffer(4096);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::int32_t length =
            libraries.getSettings(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        if (length < static_cast<std::int32_t>(buffer.size())) return std::string(buffer.data());
        buffer.resize(static_cast<std::size_t>(length) + 1);
    }
    return {};
}

} // namespace

DesktopHost::DesktopHost() : libraries_(std::make_unique<sdk_host::SdkLibraries>()) {}

std::unique_ptr<DesktopHost> DesktopHost::Install(const DesktopHostConfig& config) {
    if (Installed()) throw std::logic_error("a desktop SDK host is installed already");
    DesktopHostConfig checked = config;
    if (checked.adsMode && *checked.adsMode != "success" && *checked.adsMode != "none") {
        engine::log().Warning("SDK host: ads mode \"" + *checked.adsMode +
                              "\" is neither \"success\" nor \"none\"; using the settings file's");
        // Dropped from the copy, so the wrong mode reaches neither the library nor the activity.
        checked.adsMode.reset();
    }

    std::unique_ptr<DesktopHost> host(new DesktopHost());
    sdk_host::SdkLibraries& libs = *host->libraries_;
    libs.Load(checked.libraryFolder);
    for (const std::string& problem : libs.problems())
        engine::log().Warning("SDK host: " + problem);
    host->librariesLoaded_ = libs.problems().empty();

    sdk_host::ActivitySettings settings;
    settings.dataDir = checked.dataDir;
    settings.window = checked.window;
    // Set first so the overrides hold without a library too; with one, Apply below lays the
    // settings in force over them.
    if (checked.channel) settings.channel = *checked.channel;
    if (checked.adsMode) settings.ads = *checked.adsMode;
    if (libs.configure) {
        const std::int32_t result = libs.configure(HostConfiguration(checked).c_str());
        if (result == 1)
            engine::log().Warning("SDK host: sdk-host.json in the data folder could not be read; it was kept "
                                  "aside and the defaults are in use (see sdk-log.txt)");
        else if (result != 0)
            engine::log().Warning("SDK host: libzogame refused its configuration (" + std::to_string(result) +
                                  "); nothing of the SDK is written this run");
        settings.Apply(SettingsInForce(libs));
    } else {
        engine::log().Warning("SDK host: the activity answers with its built-in defaults");
    }

    host->activity_ = std::make_shared<DesktopActivity>(settings);
    host->runtime_ = std::make_unique<DesktopRuntime>(host->activity_);
    {
        std::lock_guard lock(g_mutex);
        // Published before the presenters are registered: a toast arriving earlier would find no
        // activity and be lost.
        g_activity = host->activity_;
    }
    if (libs.setToastPresenter) libs.setToastPresenter(&PresentToast);
    // Without a window the library answers the exit dialog from its settings.
    if (libs.setExitDialogPresenter)
        libs.setExitDialogPresenter(checked.window ? &PresentExitDialog : nullptr);
    // The runtime is passed as a bare pointer and stays owned by the host, so the destructor has
    // to take it back.
    JavaRuntime::SetCurrent(host->runtime_.get());
    // Built now, so what the presenters post from other threads finds it running.
    host->activity_->Overlay();
    engine::log().Info("SDK host: channel " + settings.channel + ", ads " + settings.ads +
                       (settings.window ? ", in the window" : ", headless"));
    return host;
}

// The presenters go first, so the libraries are given no way back to an activity that is being
// taken down.
DesktopHost::~DesktopHost() {
    if (libraries_->setToastPresenter) libraries_->setToastPresenter(nullptr);
    if (libraries_->setExitDialogPresenter) libraries_->setExitDialogPresenter(nullptr);
    if (JavaRuntime::Current() == runtime_.get()) JavaRuntime::SetCurrent(nullptr);
    {
        std::lock_guard lock(g_mutex);
        if (g_activity == activity_) g_activity.reset();
    }
    // The runtime holds the activity too. With both released here, the activity normally ends on
    // this thread, where it can still destroy its overlay.
    runtime_.reset();
    activity_.reset();
}
