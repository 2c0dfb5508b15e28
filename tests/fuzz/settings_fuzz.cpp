// The player's settings file (settings.json), read as the engine reads it at start. What was
// read must come back the same after a save: a value the game cannot write back would be
// lost at the next start.
#include <nlohmann/json.hpp>

#include "engine/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch::Clear();
    const std::filesystem::path file = fuzz::Scratch::Write("settings.json", data, size);
    engine::Settings read;
    std::string error;
    if (!read.Load(file, &error)) {
        if (error.empty()) fuzz::Fail("a refused settings file gave no reason");
        return 0;
    }
    if (!read.Save(&error)) fuzz::Fail("cannot save the settings: " + error);
    engine::Settings again;
    if (!again.Load(file, &error)) fuzz::Fail("saved settings do not read back: " + error);
    if (again.values() != read.values()) fuzz::Fail("saved settings read back other values");
    // Values of kinds the store does not read are carried through as they were.
    const nlohmann::json keys = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
    for (const auto& [key, value] : keys.items())
        if (again.KindOf(key) != read.KindOf(key)) fuzz::Fail("saved settings changed the kind of " + key);
    return 0;
}
