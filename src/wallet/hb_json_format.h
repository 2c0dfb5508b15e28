#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "wallet/hb_data_manager.h"

// The reward state file's format: one JSON object, the record's members in their order.
namespace hb_json_format {

// Doubles are written finite: past the range they are the largest there is, and NaN is 0.
nlohmann::ordered_json ToJson(const HB_JsonData& data);

// Fills `data` from the members present in `j` (missing ones keep their value). A member of the
// wrong type (text for a number, a fraction or a number past the 32-bit range for a whole
// number, null) takes its default and is named in `defaulted`, in record order; the others are
// read as they are. Members the record does not know go to `unknown`, in file order. False, with the
// reason in `error`, when `j` is not an object; `data` is then untouched.
bool FromJson(const nlohmann::ordered_json& j, HB_JsonData& data, nlohmann::ordered_json& unknown,
              std::vector<std::string>& defaulted, std::string* error);

// The file's text both ways: FromJson of the parsed text (text that is not JSON, or nests too
// deep to keep, is refused as such), and the record followed by the unknown members, as the
// file is written.
bool FromText(const std::string& text, HB_JsonData& data, nlohmann::ordered_json& unknown,
              std::vector<std::string>& defaulted, std::string* error);
std::string ToText(const HB_JsonData& data, const nlohmann::ordered_json& unknown);

} // namespace hb_json_format
