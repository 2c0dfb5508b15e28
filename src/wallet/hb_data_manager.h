#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/singleton.h"

// The saved reward state: one record kept in HB_Data_1.0.json in the data folder. Members are
// written in this order; the ones the game never changes are carried through unchanged.
struct HB_JsonData {
    std::int32_t userID = 0;
    bool isOpenRedPacket = false;
    std::int32_t closePageCount = 0;
    std::int32_t getGodLv = 5;
    std::int32_t vedioCount = 0;
    std::string redPacketRainTime;
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t divyear = 0;
    std::int32_t divmonth = 0;
    std::int32_t divday = 0;
    double HistoricalReturn = 30347.12;
    double yesterdayIncome = 0;
    double yesterdayDividends = 0;
    double todayDividends = 0;
    std::int32_t allCount = 0;
    std::int32_t todayOutPut = 0;
    std::int32_t todayToBeOutput = 0;
    std::int32_t godSpeciesCount = 0;
    std::int32_t LastRefreshHour = -1;
    std::int32_t LastRefreshDay = -1;
    std::int32_t lotteryChance = 0;
    double TotleRedMoney = 0;
    double AccumulativeRedMoney = 0;
    std::int32_t NeedSignIndex = 1;
    std::int32_t LastSignDay = 0;
    std::int32_t LastSignMonth = 0;
    std::int32_t LastSignYear = 0;
    bool isTakeWithdraw = false;
    bool isGetGod = false;
    std::int32_t godIndex = 0;
    std::int32_t temporaryGodIndex = 0;
    std::int32_t godCount = 0;
    std::int32_t openHBCount = 0;
    std::int32_t removeCount = 0;
    std::vector<std::int32_t> godCounts = std::vector<std::int32_t>(5, 0);

    bool operator==(const HB_JsonData&) const = default;
};

// Loads the saved reward state on first use and writes it back whole after each change.
class HB_DataManager : public Singleton<HB_DataManager> {
public:
    void Init() override;

    void SaveByJson();
    // True on the first launch or on a new local day since the last refresh.
    bool isTheOtherDay() const;
    void SaveTime();
    // The once-per-launch refresh of the daily figures.
    void LaunchRefresh();

    HB_JsonData data;
    std::string defaultJsonPath;

private:
    // Keeps the file as it was read beside it and saves it with those members at their defaults.
    void MendWrongMembers(const std::vector<std::string>& defaulted);

    // Members of a newer file that this record does not know; written back after its own.
    nlohmann::ordered_json unknownMembers_ = nlohmann::ordered_json::object();
    // False when a damaged file could not be kept aside: it is then never overwritten.
    bool writable_ = true;
};
