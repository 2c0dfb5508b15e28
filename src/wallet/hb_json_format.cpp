/*
 * Converts the reward record to and from the text of its JSON file. One member list drives both
 * directions: writing visits a single record, while reading visits the record together with a
 * default one, so a member whose value has the wrong type can fall back to its default. Names
 * outside that list are collected on reading and put back after the record's own on writing, so
 * they survive a load and a save. Nothing is kept between calls; the caller holds the record and
 * the collected members.
 */
#include "wallet/hb_json_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <type_traits>

#include "engine/json_util.h"

namespace hb_json_format {

namespace {

// Every member in file order; both directions walk this one list, over one record or alongside
// others (each visit gets the member of every record given).
template <class Visit, class... Record>
void EachField(Visit&& v, Record&... d) {
    // The text is the key in the file, so renaming one sends the value of an older file to the
    // unknown members. A field added to HB_JsonData but not listed here is not saved.
    v("userID", d.userID...);
    v("isOpenRedPacket", d.isOpenRedPacket...);
    v("closePageCount", d.closePageCount...);
    v("getGodLv", d.getGodLv...);
    v("vedioCount", d.vedioCount...);
    v("redPacketRainTime", d.redPacketRainTime...);
    v("year", d.year...);
    v("month", d.month...);
    v("day", d.day...);
    v("divyear", d.divyear...);
    v("divmonth", d.divmonth...);
    v("divday", d.divday...);
    v("HistoricalReturn", d.HistoricalReturn...);
    v("yesterdayIncome", d.yesterdayIncome...);
    v("yesterdayDividends", d.yesterdayDividends...);
    v("todayDividends", d.todayDividends...);
    v("allCount", d.allCount...);
    v("todayOutPut", d.todayOutPut...);
    v("todayToBeOutput", d.todayToBeOutput...);
    v("godSpeciesCount", d.godSpeciesCount...);
    v("LastRefreshHour", d.LastRefreshHour...);
    v("LastRefreshDay", d.LastRefreshDay...);
    v("lotteryChance", d.lotteryChance...);
    v("TotleRedMoney", d.TotleRedMoney...);
    v("AccumulativeRedMoney", d.AccumulativeRedMoney...);
    v("NeedSignIndex", d.NeedSignIndex...);
    v("LastSignDay", d.LastSignDay...);
    v("LastSignMonth", d.LastSignMonth...);
    v("LastSignYear", d.LastSignYear...);
    v("isTakeWithdraw", d.isTakeWithdraw...);
    v("isGetGod", d.isGetGod...);
    v("godIndex", d.godIndex...);
    v("temporaryGodIndex", d.temporaryGodIndex...);
    v("godCount", d.godCount...);
    v("openHBCount", d.openHBCount...);
    v("removeCount", d.removeCount...);
    v("godCounts", d.godCounts...);
}

// The overload is picked by the member's type; on false `out` is unchanged.
bool Read(const nlohmann::ordered_json& v, std::int32_t& out) {
    if (!engine::json_util::IsInt32(v)) return false;
    out = v.get<std::int32_t>();
    return true;
}
// The numbers 0 and 1 are refused.
bool Read(const nlohmann::ordered_json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}
// Whole numbers pass too: 1500 reads as 1500.0.
bool Read(const nlohmann::ordered_json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return true;
}
bool Read(const nlohmann::ordered_json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}
bool Read(const nlohmann::ordered_json& v, std::vector<std::int32_t>& out) {
    if (!v.is_array()) return false;
    // Elements gather here first, so [1, 2, "x"] fails without leaving half a list in `out`. The
    // length is free, and an empty array gives an empty list.
    std::vector<std::int32_t> list;
    for (const auto& e : v) {
        if (!engine::json_util::IsInt32(e)) return false;
        list.push_back(e.get<std::int32_t>());
    }
    out = std::move(list);
    return true;
}

// NaN has no place in an ordering, so it is dealt with before the clamp.
double Finite(double v) {
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

} // namespace

nlohmann::ordered_json ToJson(const HB_JsonData& data) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    EachField(
        [&](const char* name, const auto& field) {
            // JSON has no infinity: it would be written as null and refused when read.
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double>)
                j[name] = Finite(field);
            else
                j[name] = field;
        },
        data);
    return j;
}

bool FromJson(const nlohmann::ordered_json& j, HB_JsonData& data, nlohmann::ordered_json& unknown,
              std::vector<std::string>& defaulted, std::string* error) {
    // Checked before anything is cleared, so a refusal leaves `unknown` and `defaulted` as they
    // were too.
    if (!j.is_object()) {
        if (error) *error = "it is not a JSON object";
        return false;
    }
    const HB_JsonData defaults;
    std::set<std::string> known;
    defaulted.clear();
    EachField(
        [&](const char* name, auto& field, const auto& fallback) {
            // Noted before the read, so a member of the wrong type still counts as known. Among
            // the unknown ones, its bad value would overwrite the default in ToText.
            known.insert(name);
            auto it = j.find(name);
            // A year of "2024", as text, fails Read: the field becomes 0 and "year" is listed.
            if (it == j.end() || Read(*it, field)) return;
            field = fallback;
            defaulted.push_back(name);
        },
        data, defaults);
    // Runs after the walk, once `known` holds the full list; earlier contents are dropped.
    unknown = nlohmann::ordered_json::object();
    for (const auto& [name, value] : j.items())
        if (!known.count(name)) unknown[name] = value;
    return true;
}

bool FromText(const std::string& text, HB_JsonData& data, nlohmann::ordered_json& unknown,
              std::vector<std::string>& defaulted, std::string* error) {
    std::string why;
    const auto j = engine::json_util::Parse<nlohmann::ordered_json>(text, &why);
    if (j.is_discarded()) {
        if (error) *error = "it " + why;
        return false;
    }
    return FromJson(j, data, unknown, defaulted, error);
}

std::string ToText(const HB_JsonData& data, const nlohmann::ordered_json& unknown) {
    nlohmann::ordered_json j = ToJson(data);
    // Assigning by name appends a new key but replaces an existing one, so `unknown` must hold no
    // name of the record's, as FromJson ensures.
    for (const auto& [name, value] : unknown.items())
        j[name] = value;
    return j.dump(2) + "\n";
}

} // namespace hb_json_format
