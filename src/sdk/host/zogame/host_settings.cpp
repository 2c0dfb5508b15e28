/*
 * Turns the JSON settings file of a folder into a filled-in settings object plus notes on what was
 * ignored. LoadSettings picks the path by the file's state: a readable object goes through Parse,
 * an absent file or one moved aside ends in a fresh file of defaults, and a file that must stay
 * put leads to an early return. Parse starts from the defaults and replaces a field only once its
 * value has passed a check, so a bad value costs that one field.
 */
#include "sdk/host/zogame/host_settings.h"

#include <cstdint>

#include "sdk/host/zogame/file_io.h"

namespace zohost {
namespace {

using Json = nlohmann::ordered_json;

// An absent key keeps its default silently; only a present but unusable value leaves a note.
// `read` runs after `ok` has passed, so its typed get cannot throw on a wrong kind.
template <class Check, class Read>
void Take(const Json& j, const char* key, std::vector<std::string>& notes, Check ok, Read read) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (ok(*it))
        read(*it);
    else
        notes.push_back(std::string(kSettingsFile) + ": \"" + key +
                        "\" has an unusable value; using the default");
}

HostSettings Parse(const Json& j, std::vector<std::string>& notes) {
    HostSettings s;
    auto nonEmpty = [](const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); };
    Take(j, "projectId", notes, nonEmpty, [&](const Json& v) { s.projectId = v.get<std::string>(); });
    Take(j, "channel", notes, nonEmpty, [&](const Json& v) { s.channel = v.get<std::string>(); });
    Take(
        j, "ads", notes, [](const Json& v) { return v == "success" || v == "none"; },
        [&](const Json& v) { s.ads = v.get<std::string>(); });
    Take(
        j, "rewardVideoSeconds", notes,
        // Compared before narrowing: 4294967301 is no 5.
        [](const Json& v) {
            // An unsigned value too big for 64 signed bits turns negative here and fails the lower
            // bound; 5.0 is a float and is refused too.
            return v.is_number_integer() && v.get<std::int64_t>() >= 1 && v.get<std::int64_t>() <= 60;
        },
        [&](const Json& v) { s.rewardVideoSeconds = v.get<int>(); });
    Take(
        j, "exitDialogAnswer", notes, [](const Json& v) { return v.is_boolean(); },
        [&](const Json& v) { s.exitDialogAnswer = v.get<bool>(); });
    Take(
        j, "gameControlConf", notes, [](const Json& v) { return v.is_object(); },
        [&](const Json& v) {
            // Entries are judged one by one: {"a": "1", "b": 2} keeps "a" and notes "b".
            for (const auto& [key, value] : v.items()) {
                if (value.is_string())
                    s.gameControlConf[key] = value.get<std::string>();
                else
                    notes.push_back(std::string(kSettingsFile) + ": gameControlConf \"" + key +
                                    "\" is not a string; ignored");
            }
        });
    return s;
}

} // namespace

nlohmann::ordered_json HostSettings::ToJson() const {
    // An explicit object, since a default Json is null: an empty map must be written as {} for
    // Parse to accept it on the next start.
    Json conf = Json::object();
    for (const auto& [key, value] : gameControlConf)
        conf[key] = value;
    return Json{{"projectId", projectId},
                {"channel", channel},
                {"ads", ads},
                {"rewardVideoSeconds", rewardVideoSeconds},
                {"exitDialogAnswer", exitDialogAnswer},
                {"gameControlConf", std::move(conf)}};
}

SettingsLoad LoadSettings(const std::filesystem::path& folder) {
    SettingsLoad out;
    const std::filesystem::path file = folder / kSettingsFile;
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    std::string text, why;
    if (exists && !ReadText(file, text, &why)) {
        // Present but unreadable (permissions, a named pipe): leave it alone, it may be fixed by hand.
        out.notes.push_back(file.string() + " cannot be read (" + why + "); using the defaults");
        return out;
    }
    if (exists) {
        const Json j = Json::parse(text, nullptr, false);
        // Malformed text parses to a discarded value instead of throwing, so it fails this test
        // just as an array does.
        if (j.is_object()) {
            out.settings = Parse(j, out.notes);
            return out;
        }
        out.keptAside = true;
        const std::filesystem::path aside = KeepAside(file);
        // Returning here matters: the write below renames over the file and would destroy what
        // could not be moved.
        if (aside.empty()) {
            out.notes.push_back(file.string() +
                                " is not a JSON object and could not be moved aside; using the "
                                "defaults and leaving it as it is");
            return out;
        }
        out.notes.push_back(file.string() + " is not a JSON object; kept it as " + aside.filename().string() +
                            " and wrote a fresh one with the defaults");
    }
    if (!WriteAtomic(file, Dump(out.settings.ToJson()) + "\n"))
        out.notes.push_back("cannot write " + file.string() + "; using the defaults");
    return out;
}

} // namespace zohost
