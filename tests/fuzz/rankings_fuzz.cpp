// The desktop SDK host's local rankings (rankings.json in the data folder), read when the
// host opens them. A ranking update then writes the file, which must read back as rankings
// rather than be moved aside as damaged.
#include "fuzz_support.h"
#include "sdk/host/zogame/rank_store.h"

namespace {

// A mode and rank mode the file holds, so the update meets the file's own counters.
std::pair<std::string, std::string> SomeRank(const std::uint8_t* data, std::size_t size) {
    const auto j = nlohmann::ordered_json::parse(fuzz::Text(data, size), nullptr, false);
    if (j.is_object() && j.contains("modes") && j["modes"].is_object())
        for (const auto& [mode, entry] : j["modes"].items())
            if (entry.is_object() && entry.contains("ranks") && entry["ranks"].is_object())
                for (const auto& [rankMode, rank] : entry["ranks"].items())
                    if (!mode.empty() && !rankMode.empty()) return {mode, rankMode};
    return {"mode", "rank"};
}

bool KeptAside(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(std::string(zohost::kRankFile) + ".broken-"))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch::Clear();
    const std::filesystem::path& folder = fuzz::Scratch::Folder();
    fuzz::Scratch::Write(zohost::kRankFile, data, size);
    zohost::SdkLog log;
    log.SetFolder(folder);
    zohost::RankStore store;
    store.Open(folder, log);
    if (KeptAside(folder)) return 0;
    const auto [mode, rankMode] = SomeRank(data, size);
    if (store.UpdateLocal(mode, rankMode) != zohost::kRankOk || store.Sync(mode, rankMode) != zohost::kRankOk)
        fuzz::Fail("a ranking update was not saved");
    zohost::RankStore again;
    again.Open(folder, log);
    if (KeptAside(folder)) fuzz::Fail("the rankings written after an update do not read back");
    return 0;
}
