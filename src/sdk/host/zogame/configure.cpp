/*
 * Applies the host's JSON configuration to the shared library state. The data folder is settled
 * first, since the settings are read from it; the host's own values are then laid over them, the
 * result is published under the lock, and the log, crash reports and ranks are given the folder.
 * Anything but a JSON object returns early and changes no settings.
 */
#include "sdk/host/zogame/configure.h"

#include <nlohmann/json.hpp>

#include "sdk/host/zogame/file_io.h"
#include "sdk/host/zogame/library.h"

namespace zohost {

ConfigureResult Configure(const std::string& json) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test below.
    const nlohmann::json config = nlohmann::json::parse(json, nullptr, false);
    Library& lib = library();
    if (!config.is_object()) {
        lib.log.Warn("the host's configuration is not a JSON object; ignored");
        return kBadConfiguration;
    }
    ConfigureResult result = kConfigured;
    std::filesystem::path dataDir;
    if (auto it = config.find("dataDir"); it != config.end() && it->is_string())
        dataDir = it->get<std::string>();
    // A missing or empty "dataDir" still counts as configured; kNoDataFolder is only for a folder
    // that was named but cannot be used.
    if (!dataDir.empty()) {
        std::error_code ec;
        MakePrivateFolder(dataDir);
        if (!std::filesystem::is_directory(dataDir, ec)) {
            lib.log.Warn("cannot use the data folder " + dataDir.string() + "; nothing is written this run");
            dataDir.clear();
            result = kNoDataFolder;
        }
    }

    SettingsLoad load = dataDir.empty() ? SettingsLoad{} : LoadSettings(dataDir);
    if (load.keptAside && result == kConfigured) result = kSettingsKeptAside;
    // The host's flags win over the file for this run and are never written back.
    if (auto it = config.find("channel");
        it != config.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        load.settings.channel = it->get<std::string>();
    if (auto it = config.find("ads"); it != config.end()) {
        // A value that is not a string equals neither word, so it ends in the note and the loaded
        // mode stays.
        if (*it == "success" || *it == "none")
            load.settings.ads = it->get<std::string>();
        else
            load.notes.push_back("the host's ads mode must be \"success\" or \"none\"; ignored");
    }

    {
        std::lock_guard lock(lib.mutex);
        lib.settings = load.settings;
        lib.dataDir = dataDir;
        lib.configured = true;
    }
    lib.log.SetFolder(dataDir);
    lib.crashes.SetFolder(dataDir);
    lib.ranks.Open(dataDir, lib.log);
    // The notes are held back until the log has been given its folder.
    for (const std::string& note : load.notes)
        lib.log.Warn(note);
    return result;
}

} // namespace zohost
