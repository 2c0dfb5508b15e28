/*
 * Merges a JSON text into the settings one field at a time, so a partial text changes only the
 * fields it names properly.
 */
#include "sdk/host/activity_settings.h"

#include <nlohmann/json.hpp>

namespace sdk_host {

void ActivitySettings::Apply(const std::string& settingsJson) {
    // With exceptions off, bad or empty text gives a discarded value, which is not an object.
    const nlohmann::json j = nlohmann::json::parse(settingsJson, nullptr, false);
    if (!j.is_object()) return;
    if (auto it = j.find("channel"); it != j.end() && it->is_string()) channel = it->get<std::string>();
    if (auto it = j.find("ads"); it != j.end() && (*it == "success" || *it == "none"))
        ads = it->get<std::string>();
    if (auto it = j.find("rewardVideoSeconds"); it != j.end() && it->is_number_integer())
        rewardVideoSeconds = it->get<int>();
    if (auto it = j.find("gameControlConf"); it != j.end() && it->is_object()) {
        // The map is replaced whole, not merged; entries that are not strings are left out.
        gameControlConf.clear();
        for (const auto& [key, value] : it->items())
            if (value.is_string()) gameControlConf[key] = value.get<std::string>();
    }
}

} // namespace sdk_host
