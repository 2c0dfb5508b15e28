#pragma once

#include <cstdint>
#include <string>

namespace zohost {

enum ConfigureResult : std::int32_t {
    kConfigured = 0,
    kSettingsKeptAside = 1, // the settings file was unusable; the defaults are in force
    kBadConfiguration = -1, // the argument is not a JSON object; nothing changed
    kNoDataFolder = -2,     // the data folder cannot be made; nothing is written this run
};

// Takes the host's JSON ({"dataDir", "channel", "ads"}), reads the settings file of the data
// folder and points the log, the crash reports and the rankings at that folder.
ConfigureResult Configure(const std::string& json);

} // namespace zohost
