#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zohost {

inline constexpr const char* kSettingsFile = "sdk-host.json";

// What a phone's SDK would learn from its server and its channel package, read on a desktop
// from sdk-host.json in the data folder. The defaults are what a fresh file is written with.
struct HostSettings {
    std::string projectId = "tripleheap-desktop";
    std::string channel = "desktop";
    // "success": adverts play and reward; "none": no advert is ever available.
    std::string ads = "success";
    // Seconds the simulated rewarded video plays before the reward can be claimed.
    int rewardVideoSeconds = 5;
    // The exit dialog's answer when no dialog can be shown (headless).
    bool exitDialogAnswer = true;
    // Remote switches of the game ("mode+percent" by key); absent keys answer their default.
    std::map<std::string, std::string> gameControlConf;

    nlohmann::ordered_json ToJson() const;
};

struct SettingsLoad {
    HostSettings settings;
    // Lines worth telling the player: a file kept aside, a value that was ignored.
    std::vector<std::string> notes;
    bool keptAside = false;
};

// Reads the settings file of `folder`. An absent file is created with the defaults; a file
// that is not a JSON object is moved aside (never overwritten) and the defaults are used;
// a value of the wrong kind falls back to its default and is named in the notes.
SettingsLoad LoadSettings(const std::filesystem::path& folder);

} // namespace zohost
