/*
 * Keeps each mode's user info and, per rank mode, counters with the time of their last change, in
 * one JSON tree that mirrors the file. Open replaces the tree with what the file holds; after that
 * each accepted change is made in memory under the mutex and the whole file is rewritten before
 * the call returns. With no file to write to, the tree lives in memory only.
 */
#include "sdk/host/zogame/rank_store.h"

#include <limits>

#include "sdk/host/zogame/file_io.h"

namespace zohost {

using Json = nlohmann::ordered_json;

namespace {

// Keeps what has the shape this store writes, so a hand-edited file cannot trip it later.
Json Sanitized(const Json& modes) {
    Json out = Json::object();
    for (const auto& [mode, entry] : modes.items()) {
        if (!entry.is_object()) continue;
        // The reference is good only until the next mode is added, as an ordered object may move
        // its elements when it grows; it is taken anew each round.
        Json& kept = out[mode] = Json::object();
        if (auto user = entry.find("user"); user != entry.end() && user->is_object()) kept["user"] = *user;
        if (auto ranks = entry.find("ranks"); ranks != entry.end() && ranks->is_object())
            for (const auto& [rankMode, rank] : ranks->items())
                if (rank.is_object()) kept["ranks"][rankMode] = rank;
    }
    return out;
}

// One more than a counter as the file holds it; a hand-edited one at the top stays there
// rather than wrapping to a negative count.
std::int64_t Incremented(const Json& count) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The parser stores non-negative integers as unsigned, so the limit is compared as unsigned
    // before narrowing.
    if (count.is_number_unsigned())
        return count.get<std::uint64_t>() >= static_cast<std::uint64_t>(kMax) ? kMax
                                                                              : count.get<std::int64_t>() + 1;
    // A counter not there yet arrives as null and starts at 1, as does text or a fraction.
    if (!count.is_number_integer()) return 1;
    const std::int64_t n = count.get<std::int64_t>();
    return n == kMax ? kMax : n + 1;
}

} // namespace

void RankStore::Open(const std::filesystem::path& folder, SdkLog& log) {
    std::lock_guard lock(mutex_);
    modes_ = Json::object();
    file_ = folder.empty() ? std::filesystem::path() : folder / kRankFile;
    std::error_code ec;
    if (file_.empty() || !std::filesystem::exists(file_, ec)) return;
    std::string text, unread;
    Json j;
    // After a failed read `j` stays null and takes the same way out as a file of the wrong shape;
    // `unread` tells the two apart in the log line.
    if (ReadText(file_, text, &unread)) j = ParseJson(text);
    if (j.is_object() && j.contains("modes") && j["modes"].is_object()) {
        modes_ = Sanitized(j["modes"]);
        return;
    }
    const std::filesystem::path aside = KeepAside(file_);
    log.Warn(file_.string() +
             (unread.empty() ? " is not a rankings file; " : " cannot be read (" + unread + "); ") +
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
    // Replaces the whole user object, so keys missing from `info` disappear; the mode's ranks
    // stay.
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
    // Missing levels are created on the way. Indexing by key throws on a value that is neither
    // object nor null, which is why Sanitized drops those.
    Json& entry = modes_[mode]["ranks"][rankMode];
    entry[counter] = Incremented(entry[counter]);
    entry[at] = UtcTimestamp();
    // On a failed write the new count stays in memory and goes out with the next save that works.
    return SaveLocked() ? kRankOk : kRankNotSaved;
}

bool RankStore::SaveLocked() {
    // Having no file counts as saved. Callers already hold the mutex, which must not be locked
    // again here.
    if (file_.empty()) return true;
    return WriteAtomic(file_, Dump(Json{{"modes", modes_}}) + "\n");
}

} // namespace zohost
