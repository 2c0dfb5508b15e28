#pragma once

#include <chrono>

#include <cstdint>
#include <functional>
#include <string>

#include "sdk/boundary/zogame_abi.h"
#include "sdk/sdk_binding.h"
#include "sdk/zo_utils.h"

struct GameRank_c {
    static inline constinit const NativeEntry<decltype(&::Zogame_GameRank_setDefaultUserInfo)>
        Zogame_GameRank_setDefaultUserInfo{ZoUtils::ZOGAME_LIB, "Zogame_GameRank_setDefaultUserInfo"};
    static inline constinit const NativeEntry<decltype(&::Zogame_GameRank_updateRankInfoLocal)>
        Zogame_GameRank_updateRankInfoLocal{ZoUtils::ZOGAME_LIB, "Zogame_GameRank_updateRankInfoLocal"};
    static inline constinit const NativeEntry<decltype(&::Zogame_GameRank_updateRankInfoNetSync)>
        Zogame_GameRank_updateRankInfoNetSync{ZoUtils::ZOGAME_LIB, "Zogame_GameRank_updateRankInfoNetSync"};
};

// The player's ranking profile as the caller fills it.
struct UserInfo {
    std::string userId;
    std::string userName;
    std::int32_t sex = 0;
    std::string headImgUrl;
    std::string score_week;
    std::string score_all;
};

using UpdateRankInfoCallback = std::function<void(std::int32_t retcode)>;

// The game's front to the SDK's rankings. Both calls are made on the main thread and return at once.
class GameRank {
public:
    // Sends the name, sex and picture of the profile (not its id or scores).
    static void setDefaultUserInfo(const std::string& mode_id, const UserInfo& userInfo);
    // Updates the ranking locally now and over the network on a thread of its own; `callback`
    // gets the network result once, on the main thread, in a later frame.
    static void updateRankInfo(const std::string& mode_id, const std::string& rank_mode,
                               UpdateRankInfoCallback callback);

    // The end of a game waits for its network refreshes, up to `limit`, so that none is still
    // inside the SDK while the process exits; one that takes longer is left to finish alone.
    static void WaitForRefreshes(std::chrono::milliseconds limit);
    // Refreshes whose worker is still running.
    static int RunningRefreshes();
};
