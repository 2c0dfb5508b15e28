// The desktop SDK host's settings (sdk-host.json in the data folder), read as the host reads
// them when the game starts it. Settings it accepted must read back the same from the text
// the host writes for them.
#include "fuzz_support.h"
#include "sdk/host/zogame/file_io.h"
#include "sdk/host/zogame/host_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch::Clear();
    const std::filesystem::path& folder = fuzz::Scratch::Folder();
    fuzz::Scratch::Write(zohost::kSettingsFile, data, size);
    const zohost::SettingsLoad load = zohost::LoadSettings(folder);
    const std::string written = zohost::Dump(load.settings.ToJson()) + "\n";
    if (load.keptAside) {
        if (load.notes.empty()) fuzz::Fail("a file kept aside was not told of");
        return 0;
    }
    // A value is taken as the file gives it, or named in a note as unusable.
    const auto file = nlohmann::ordered_json::parse(fuzz::Text(data, size), nullptr, false);
    const nlohmann::ordered_json taken = load.settings.ToJson();
    for (const auto& [key, value] : file.items()) {
        if (!taken.contains(key) || key == "gameControlConf") continue;
        bool noted = false;
        for (const std::string& note : load.notes)
            noted |= note.find("\"" + key + "\"") != std::string::npos;
        if (!noted && taken[key] != value) fuzz::Fail("\"" + key + "\" was taken as " + taken[key].dump());
    }
    fuzz::Scratch::Write(zohost::kSettingsFile, written);
    const zohost::SettingsLoad again = zohost::LoadSettings(folder);
    if (again.keptAside || !again.notes.empty())
        fuzz::Fail("written settings do not read back cleanly:\n" + written);
    if (zohost::Dump(again.settings.ToJson()) + "\n" != written)
        fuzz::Fail("written settings read back otherwise");
    return 0;
}
