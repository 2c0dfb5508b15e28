/*
 * Keeps the player's settings in memory as typed values and mirrors them to one JSON object on
 * disk. Loading sorts the entries into two maps, values_ for int32, float and string and others_
 * for the raw JSON text of the rest; a key sits in at most one of them. The setters meet in Put,
 * which raises dirty_, and saving merges both maps again. An empty file_ means the store lives in
 * memory only.
 */
#include "engine/settings.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/json_util.h"

namespace engine {

namespace {
// A number past the float range would read as infinite and be written back as null; it counts
// as another type, as a whole number past the int32 range does.
bool FitsFloat(const nlohmann::json& v) {
    // Compared as a double, before the narrowing to float: 1e39 is above FLT_MAX (about 3.4e38),
    // so Load keeps its text in others_.
    return std::abs(v.get<double>()) <= FLT_MAX;
}
} // namespace

bool Settings::Load(const std::filesystem::path& file, std::string* error) {
    file_ = file;
    values_.clear();
    others_.clear();
    dirty_ = false;
    std::string text, unread, unparsed;
    if (!std::filesystem::exists(file)) return true;
    const bool read = ReadFile(file, text, &unread, kMaxSavedFileBytes);
    nlohmann::json j = read ? json_util::Parse(text, &unparsed) : nlohmann::json();
    // A failed read leaves j null and a failed parse leaves it discarded, so both end here,
    // together with valid JSON of another shape such as an array.
    if (!j.is_object()) {
        const std::string what = !read              ? "cannot be used (" + unread + ")"
                                 : j.is_discarded() ? unparsed
                                                    : "is not a JSON object";
        // Keep the unreadable file for the player; start from an empty store.
        std::string why;
        std::filesystem::path aside = KeepFileAside(file, Aside::Move, &why);
        if (aside.empty()) {
            // Saving would overwrite the only copy: keep this run's changes in memory only.
            file_.clear();
            if (error)
                *error = "settings file " + file.string() + " " + what + " and " + why +
                         "; changes of this run will not be saved";
        } else if (error) {
            *error = "settings file " + file.string() + " " + what + "; kept as " + aside.string();
        }
        return false;
    }
    for (auto& [key, v] : j.items()) {
        // The order of the tests decides the type: 3 loads as an int, 3.0 as a float, and
        // 3000000000 is neither an int32 nor a float literal, so its text goes to others_.
        if (json_util::IsInt32(v))
            values_[key] = v.get<int>();
        else if (v.is_number_float() && FitsFloat(v))
            values_[key] = v.get<float>();
        else if (v.is_string())
            values_[key] = v.get<std::string>();
        else
            others_[key] = v.dump();
    }
    return true;
}

Settings::Kind Settings::KindOf(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return others_.count(key) ? Kind::Other : Kind::Absent;
    if (std::holds_alternative<int>(it->second)) return Kind::Int;
    if (std::holds_alternative<float>(it->second)) return Kind::Float;
    return Kind::String;
}

std::filesystem::path Settings::KeepCopyAside(std::string* error) const {
    if (file_.empty() || !std::filesystem::exists(file_)) {
        if (error) *error = "there is no settings file to keep";
        return {};
    }
    return KeepFileAside(file_, Aside::Copy, error);
}

// Types are not converted: a key stored as the float 2.0 gives GetInt its fallback, although
// HasKey is true.
int Settings::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void Settings::Put(const std::string& key, Value v) {
    // A key found in others_ is absent from values_, so the early return below cannot skip marking
    // its replacement as a change.
    others_.erase(key);
    auto it = values_.find(key);
    // Variant equality includes the held type, so int 1 over float 1.0 counts as a change.
    if (it != values_.end() && it->second == v) return;
    values_[key] = std::move(v);
    dirty_ = true;
}

void Settings::SetInt(const std::string& key, int value) {
    Put(key, value);
}
void Settings::SetFloat(const std::string& key, float value) {
    Put(key, value);
}
void Settings::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

void Settings::DeleteKey(const std::string& key) {
    // Erased ahead of the condition, since || would skip the second erase whenever the first one
    // succeeded.
    const bool other = others_.erase(key) != 0;
    if (values_.erase(key) || other) dirty_ = true;
}

void Settings::DeleteAll() {
    if (!values_.empty() || !others_.empty()) dirty_ = true;
    values_.clear();
    others_.clear();
}

std::string Settings::ToJson(const std::map<std::string, Value>& values) {
    nlohmann::json j = nlohmann::json::object();
    // Not a structured binding: clang before 16 cannot capture one in the lambda.
    for (const auto& entry : values)
        std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
    return j.dump(2) + "\n";
}

bool Settings::Save(std::string* error) {
    // Without a path the save reports success and drops dirty_, so SaveIfDirty does not come back
    // for the same changes.
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    std::string text = ToJson(values_);
    if (!others_.empty()) {
        nlohmann::json j = nlohmann::json::parse(text);
        for (const auto& [key, raw] : others_)
            j[key] = nlohmann::json::parse(raw);
        text = j.dump(2) + "\n";
    }
    // On failure dirty_ stays as it was, so the next SaveIfDirty tries the pending changes again.
    if (!WriteFileAtomic(file_, text, error)) return false;
    dirty_ = false;
    return true;
}

bool Settings::SaveIfDirty(std::string* error) {
    return dirty_ ? Save(error) : true;
}

} // namespace engine
