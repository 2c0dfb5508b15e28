#include "wallet/hb_data_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/calendar.h"
#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/log.h"
#include "wallet/hb_json_format.h"

namespace {

// Two decimals, halves to the even neighbour (the default rounding mode).
double Round2(double v) {
    // For example 2.125 becomes 212.5, then 212, and comes back as 2.12.
    return std::nearbyint(v * 100.0) / 100.0;
}

double DrawReal(double min, double max) {
    return Round2(engine::random().RangeDouble(min, max));
}

// A sum of stored figures that stays a number: past the range of a double it stops at the
// largest one, where infinity would be saved as null and refused at the next launch.
double AddWithinRange(double a, double b) {
    return std::clamp(a + b, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

// Both ends included.
int DrawInt(int min, int max) {
    // The + 1 makes up for Range leaving out its upper end.
    return engine::random().Range(min, max + 1);
}

} // namespace

void HB_DataManager::Init() {
    const std::filesystem::path folder = engine::engine().config().dataDir;
    if (folder.empty()) {
        // No data folder (a bare engine): the record lives in memory only.
        writable_ = false;
        return;
    }
    defaultJsonPath = folder.string() + "/HB_Data_1.0.json";
    engine::log().Info(defaultJsonPath);

    std::error_code ec;
    if (!std::filesystem::exists(defaultJsonPath, ec)) {
        data = HB_JsonData{};
        SaveByJson();
        return;
    }
    std::string text;
    std::string why;
    std::vector<std::string> defaulted;
    if (!engine::ReadFile(defaultJsonPath, text, &why, engine::kMaxSavedFileBytes)) {
        why = "it cannot be used (" + why + ")";
    } else if (hb_json_format::FromText(text, data, unknownMembers_, defaulted, &why)) {
        if (!defaulted.empty()) MendWrongMembers(defaulted);
        return;
    }
    // A damaged file is kept for the player, never overwritten; play goes on from the defaults.
    data = HB_JsonData{};
    std::string error;
    const std::filesystem::path aside = engine::KeepFileAside(defaultJsonPath, engine::Aside::Move, &error);
    if (aside.empty()) {
        writable_ = false;
        const std::string what = "reward state file " + defaultJsonPath + ": " + why + " and " + error +
                                 "; this run starts from the defaults and will not save it";
        engine::log().Error(what);
        engine::engine().SaveWithheld(defaultJsonPath, what);
        return;
    }
    engine::log().Warning("reward state file " + defaultJsonPath + ": " + why + "; kept as " +
                          aside.string() + ", starting from the defaults");
    SaveByJson();
}

void HB_DataManager::MendWrongMembers(const std::vector<std::string>& defaulted) {
    std::string names;
    for (const std::string& name : defaulted)
        names += (names.empty() ? "\"" : ", \"") + name + "\"";
    // The file as it was stays beside the mended one; mended, it is not kept again next time.
    std::string error;
    const std::filesystem::path aside = engine::KeepFileAside(defaultJsonPath, engine::Aside::Copy, &error);
    const std::string what = "reward state file " + defaultJsonPath + ": " +
                             (defaulted.size() == 1 ? "member " : "members ") + names +
                             " of the wrong type " + (defaulted.size() == 1 ? "takes its" : "take their") +
                             " default; the others keep their values";
    if (aside.empty()) {
        writable_ = false;
        engine::log().Warning(what + ", and " + error + ", so this run will not save it");
        engine::engine().SaveWithheld(defaultJsonPath, what + ", and " + error);
        return;
    }
    engine::log().Warning(what + "; the file as it was is kept as " + aside.string());
    SaveByJson();
}

void HB_DataManager::SaveByJson() {
    if (!writable_) return;
    std::string error;
    if (engine::WriteFileAtomic(defaultJsonPath, hb_json_format::ToText(data, unknownMembers_), &error))
        engine::engine().Saved(defaultJsonPath);
    else
        engine::engine().SaveFailed(defaultJsonPath, error);
}

bool HB_DataManager::isTheOtherDay() const {
    const engine::LocalDate today = engine::Today();
    // Year 0 marks a record that was never refreshed. The dates are compared for difference, not
    // order, so a clock set back also counts as another day.
    return data.year == 0 || data.year != today.year || data.month != today.month || data.day != today.day;
}

void HB_DataManager::SaveTime() {
    const engine::LocalDate today = engine::Today();
    data.year = today.year;
    data.month = today.month;
    data.day = today.day;
    SaveByJson();
}

void HB_DataManager::LaunchRefresh() {
    data.isOpenRedPacket = true;
    if (isTheOtherDay()) {
        data.HistoricalReturn = AddWithinRange(data.HistoricalReturn, data.yesterdayIncome);
        data.yesterdayIncome = DrawReal(1500, 3000);
        data.todayDividends = DrawReal(200, 250);
        data.yesterdayDividends = DrawReal(30, 50);
        data.allCount = DrawInt(50, 70);
        data.todayOutPut = DrawInt(30, 50);
        data.todayToBeOutput = DrawInt(70, 119);
        SaveTime();
    } else {
        data.todayDividends = AddWithinRange(data.todayDividends, DrawReal(1, 3));
    }
    if (data.userID == 0) data.userID = DrawInt(300000, 599999);
    data.openHBCount = 0;
    data.removeCount = 0;
    SaveByJson();
}
