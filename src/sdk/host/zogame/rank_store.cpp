#include "sdk/host/zogame/rank_store.h"

#include "sdk/host/zogame/file_io.h"

namespace zohost {

using Json = nlohmann::ordered_json;

namespace {

// Keeps what has the shape this store writes, so a hand-edited file cannot trip it later.
Json Sanitized(const Json& modes) {
    Json out = Json::object();
    for (const auto& [mode, entry] : modes.items()) {
        if (!entry.is_object()) continue;
        Json& kept = out[mode] = Json::object();
        if (auto user = entry.find("user"); user != entry.end() && user->is_object()) kept["user"] = *user;
        if (auto ranks = entry.find("ranks"); ranks != entry.end() && ranks->is_object())
            for (const auto& [rankMode, rank] : ranks->items())
                if (rank.is_object()) kept["ranks"][rankMode] = rank;
    }
    return out;
}

} // namespace

void RankStore::Open(const std::filesystem::path& folder, SdkLog& log) {
    std::lock_guard lock(mutex_);
    modes_ = Json::object();
    file_ = folder.empty() ? std::filesystem::path() : folder / kRankFile;
    std::error_code ec;
    if (file_.empty() || !std::filesystem::exists(file_, ec)) return;
    std::string text;
    Json j;
    if (ReadText(file_, text)) j = Json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("modes") && j["modes"].is_object()) {
        modes_ = Sanitized(j["modes"]);
        return;
    }
    const std::filesystem::path aside = KeepAside(file_);
    log.Warn(file_.string() + " is not a rankings file; " +
             (aside.empty() ? std::string("left it as it is") : "kept it as " + aside.filename().string()) +
             " and started empty rankings");
    // A file that could not be moved is never replaced by an empty one.
    if (aside.empty()) file_.clear();
}

void RankStore::SetUserInfo(const std::string& mode, const std::map<std::string, std::string>& info) {
    std::lock_guard lock(mutex_);
    Json user = Json::object();
    for (const auto& [key, value] : info)
        user[key] = value;
    modes_[mode]["user"] = std::move(user);
    SaveLocked();
}

RankResult RankStore::UpdateLocal(const std::string& mode, const std::string& rankMode) {
    return Touch(mode, rankMode, "localUpdates", "localAt");
}

RankResult RankStore::Sync(const std::string& mode, const std::string& rankMode) {
    return Touch(mode, rankMode, "syncs", "syncedAt");
}

RankResult RankStore::Touch(const std::string& mode, const std::string& rankMode, const char* counter,
                            const char* at) {
    if (mode.empty() || rankMode.empty()) return kRankBadArgument;
    std::lock_guard lock(mutex_);
    Json& entry = modes_[mode]["ranks"][rankMode];
    const Json& count = entry[counter];
    entry[counter] = (count.is_number_integer() ? count.get<std::int64_t>() : 0) + 1;
    entry[at] = UtcTimestamp();
    return SaveLocked() ? kRankOk : kRankNotSaved;
}

bool RankStore::SaveLocked() {
    if (file_.empty()) return true;
    return WriteAtomic(file_, Dump(Json{{"modes", modes_}}) + "\n");
}

} // namespace zohost
