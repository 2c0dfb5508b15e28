#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "sdk/host/zogame/sdk_log.h"

namespace zohost {

inline constexpr const char* kRankFile = "rankings.json";

// Results of the ranking calls, as the game reads them.
enum RankResult : std::int32_t { kRankOk = 0, kRankBadArgument = -1, kRankNotSaved = -2 };

// The local rankings, by mode: the player's default user info and, per rank mode, how often
// and when it was updated locally and synced. A desktop has no ranking server, so a sync only
// records itself. Any thread may call; the file is replaced atomically after each change.
class RankStore {
public:
    // Reads the folder's file (an unreadable one is kept aside); an empty folder keeps the
    // rankings in memory only.
    void Open(const std::filesystem::path& folder, SdkLog& log);

    void SetUserInfo(const std::string& mode, const std::map<std::string, std::string>& info);
    RankResult UpdateLocal(const std::string& mode, const std::string& rankMode);
    RankResult Sync(const std::string& mode, const std::string& rankMode);

private:
    RankResult Touch(const std::string& mode, const std::string& rankMode, const char* counter,
                     const char* at);
    bool SaveLocked();

    std::mutex mutex_;
    std::filesystem::path file_;
    nlohmann::ordered_json modes_ = nlohmann::ordered_json::object();
};

} // namespace zohost
