/*
 * Converts the reward record to JSON text and back, checking the type of each member it knows.
 * EachField hands every member with its name to a visitor, so that writing and reading cannot
 * disagree on names or order. Reading is all or nothing: FromJson fills a copy and changes the
 * caller's objects only when every member present has fitted. Names it does not know are gathered
 * in `unknown`, and ToText writes them back, so they survive a load and save.
 */
#include "wallet/hb_json_format.h"

#include <cstdint>
#include <limits>
#include <set>

#include "engine/json_util.h"

namespace hb_json_format {

namespace {

// Every member in file order; both directions walk this one list.
template <class Record, class Visit>
void EachField(Record& d, Visit&& v) {
    // Record is const when writing and mutable when reading, and the visitor's reference follows
    // it. The quoted names are the keys in saved files: after renaming one, an old file's value
    // would land among the unknown members and the field would keep its default. A new field needs
    // a line here to be saved at all.
    v("userID", d.userID);
    v("isOpenRedPacket", d.isOpenRedPacket);
    v("closePageCount", d.closePageCount);
    v("getGodLv", d.getGodLv);
    v("vedioCount", d.vedioCount);
    v("redPacketRainTime", d.redPacketRainTime);
    v("year", d.year);
    v("month", d.month);
    v("day", d.day);
    v("divyear", d.divyear);
    v("divmonth", d.divmonth);
    v("divday", d.divday);
    v("HistoricalReturn", d.HistoricalReturn);
    v("yesterdayIncome", d.yesterdayIncome);
    v("yesterdayDividends", d.yesterdayDividends);
    v("todayDividends", d.todayDividends);
    v("allCount", d.allCount);
    v("todayOutPut", d.todayOutPut);
    v("todayToBeOutput", d.todayToBeOutput);
    v("godSpeciesCount", d.godSpeciesCount);
    v("LastRefreshHour", d.LastRefreshHour);
    v("LastRefreshDay", d.LastRefreshDay);
    v("lotteryChance", d.lotteryChance);
    v("TotleRedMoney", d.TotleRedMoney);
    v("AccumulativeRedMoney", d.AccumulativeRedMoney);
    v("NeedSignIndex", d.NeedSignIndex);
    v("LastSignDay", d.LastSignDay);
    v("LastSignMonth", d.LastSignMonth);
    v("LastSignYear", d.LastSignYear);
    v("isTakeWithdraw", d.isTakeWithdraw);
    v("isGetGod", d.isGetGod);
    v("godIndex", d.godIndex);
    v("temporaryGodIndex", d.temporaryGodIndex);
    v("godCount", d.godCount);
    v("openHBCount", d.openHBCount);
    v("removeCount", d.removeCount);
    v("godCounts", d.godCounts);
}

bool IsInt32(const nlohmann::ordered_json& v) {
    // Unsigned values are tested separately because a huge one would wrap in the signed conversion
    // below: 18446744073709551615 would turn into -1 and pass.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // Numbers written with a decimal point are refused even when whole, such as 3.0.
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

// The field's C++ type picks the overload. Each one leaves `out` untouched when the JSON type does
// not fit.
bool Read(const nlohmann::ordered_json& v, std::int32_t& out) {
    if (!IsInt32(v)) return false;
    out = v.get<std::int32_t>();
    return true;
}
bool Read(const nlohmann::ordered_json& v, bool& out) {
    // Strict: 0 and 1 do not pass for false and true.
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}
bool Read(const nlohmann::ordered_json& v, double& out) {
    // Integers are accepted too, so 3000 loads as well as 3000.0.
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
    // Collected apart from `out`, so that a bad element halfway through leaves the old list whole.
    // The result has as many elements as the file's array.
    std::vector<std::int32_t> list;
    for (const auto& e : v) {
        if (!IsInt32(e)) return false;
        list.push_back(e.get<std::int32_t>());
    }
    out = std::move(list);
    return true;
}

} // namespace

nlohmann::ordered_json ToJson(const HB_JsonData& data) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the members come out in the order of EachField.
    EachField(data, [&](const char* name, const auto& field) { j[name] = field; });
    return j;
}

bool FromJson(const nlohmann::ordered_json& j, HB_JsonData& data, nlohmann::ordered_json& unknown,
              std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "it is not a JSON object";
        return false;
    }
    // Starting from the caller's values lets a member absent from the file keep what `data`
    // already holds.
    HB_JsonData read = data;
    std::set<std::string> known;
    std::string wrong;
    EachField(read, [&](const char* name, auto& field) {
        known.insert(name);
        auto it = j.find(name);
        // Absence is no error. The visit cannot stop early, so the check on `wrong` makes the
        // message name the first misfit rather than the last.
        if (it != j.end() && !Read(*it, field) && wrong.empty()) wrong = name;
    });
    if (!wrong.empty()) {
        if (error) *error = "its member \"" + wrong + "\" has the wrong type";
        return false;
    }
    // Emptied first, so members from an earlier load do not linger.
    unknown = nlohmann::ordered_json::object();
    for (const auto& [name, value] : j.items())
        if (!known.count(name)) unknown[name] = value;
    data = std::move(read);
    return true;
}

bool FromText(const std::string& text, HB_JsonData& data, nlohmann::ordered_json& unknown,
              std::string* error) {
    std::string why;
    // Parse signals failure through a discarded value and puts the reason in `why`; the "it " in
    // front makes it read like the other messages.
    const auto j = engine::json_util::Parse<nlohmann::ordered_json>(text, &why);
    if (j.is_discarded()) {
        if (error) *error = "it " + why;
        return false;
    }
    return FromJson(j, data, unknown, error);
}

std::string ToText(const HB_JsonData& data, const nlohmann::ordered_json& unknown) {
    nlohmann::ordered_json j = ToJson(data);
    // Added last, so they follow the known members. A set filled by FromJson holds no known name
    // and therefore cannot overwrite a field.
    for (const auto& [name, value] : unknown.items())
        j[name] = value;
    return j.dump(2) + "\n";
}

} // namespace hb_json_format
