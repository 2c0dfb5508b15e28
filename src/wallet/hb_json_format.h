#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "wallet/hb_data_manager.h"

// The reward state file's format: one JSON object, the record's members in their order.
namespace hb_json_format {

nlohmann::ordered_json ToJson(const HB_JsonData& data);

// Fills `data` from the members present in `j` (missing ones keep their value). Members the
// record does not know go to `unknown`, in file order. False, with the reason in `error`,
// when `j` is not an object or a member has the wrong type; `data` is then untouched.
bool FromJson(const nlohmann::ordered_json& j, HB_JsonData& data, nlohmann::ordered_json& unknown,
              std::string* error);

// The file's text both ways: FromJson of the parsed text (text that is not JSON, or nests too
// deep to keep, is refused as such), and the record followed by the unknown members, as the
// file is written.
bool FromText(const std::string& text, HB_JsonData& data, nlohmann::ordered_json& unknown,
              std::string* error);
std::string ToText(const HB_JsonData& data, const nlohmann::ordered_json& unknown);

} // namespace hb_json_format
