#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sdk/host/desktop_activity.h"
#include "sdk/host/desktop_runtime.h"

namespace sdk_host {
class SdkLibraries;
}

struct DesktopHostConfig {
    std::filesystem::path dataDir;
    // Overrides the settings file's channel ("--channel").
    std::optional<std::string> channel;
    // "success" or "none" ("--ads"); absent: the settings file's mode.
    std::optional<std::string> adsMode;
    // A window back end runs: adverts and the exit dialog have screens.
    bool window = false;
    // Where libzogame.so and libzosdk.so are; an absolute path (the executable's folder).
    std::filesystem::path libraryFolder;
};

// What an Android activity sets up before the game runs, on a desktop: loads the device SDK's
// libraries, gives them their settings and the host's screens (toast, exit dialog), and makes
// the activity the game reaches through JavaRuntime. One at a time; install it on the main
// thread once the engine exists, before the game starts. Missing libraries are logged and
// the activity still answers, from its built-in defaults.
class DesktopHost {
public:
    static std::unique_ptr<DesktopHost> Install(const DesktopHostConfig& config);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    DesktopActivity& activity() const { return *activity_; }
    DesktopRuntime& runtime() const { return *runtime_; }
    // Both libraries and every host entry point were found.
    bool librariesLoaded() const { return librariesLoaded_; }

private:
    DesktopHost();

    std::unique_ptr<sdk_host::SdkLibraries> libraries_;
    std::shared_ptr<DesktopActivity> activity_;
    std::unique_ptr<DesktopRuntime> runtime_;
    bool librariesLoaded_ = false;
};
