#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace sdk_host {

// What the desktop activity answers from: the data folder, whether there is a window, and
// the settings in force in libzogame (sdk-host.json with the host's flags). The defaults
// here are the ones a missing library leaves.
struct ActivitySettings {
    std::filesystem::path dataDir;
    bool window = false;
    std::string channel = "desktop";
    std::string ads = "success"; // "success" | "none"
    int rewardVideoSeconds = 5;
    std::map<std::string, std::string> gameControlConf;

    bool adsAvailable() const { return ads != "none"; }
    // Takes the library's settings (Zogame_Host_getSettings); what is absent or of the wrong
    // kind keeps its value here.
    void Apply(const std::string& settingsJson);
};

} // namespace sdk_host
