#include "engine/settings.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace engine {

bool ReadFile(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return !in.bad();
}

bool WriteFileAtomic(const std::filesystem::path& file, const std::string& text, std::string* error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot write " + tmp.string();
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        std::filesystem::remove(tmp, ec);
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool Settings::Load(const std::filesystem::path& file, std::string* error) {
    file_ = file;
    values_.clear();
    dirty_ = false;
    std::string text;
    if (!std::filesystem::exists(file) || !ReadFile(file, text)) return true;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        // Keep the unreadable file for the player; start from an empty store.
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        std::filesystem::path aside = file;
        aside += ".broken-" + std::to_string(stamp);
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        if (error)
            *error = "settings file " + file.string() + " is not valid JSON; kept as " + aside.string();
        return false;
    }
    for (auto& [key, v] : j.items()) {
        if (v.is_number_integer())
            values_[key] = v.get<int>();
        else if (v.is_number_float())
            values_[key] = v.get<float>();
        else if (v.is_string())
            values_[key] = v.get<std::string>();
    }
    return true;
}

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
    auto it = values_.find(key);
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
    if (values_.erase(key)) dirty_ = true;
}

void Settings::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

std::string Settings::ToJson(const std::map<std::string, Value>& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, v] : values)
        std::visit([&](const auto& x) { j[key] = x; }, v);
    return j.dump(2) + "\n";
}

bool Settings::Save(std::string* error) {
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!WriteFileAtomic(file_, ToJson(values_), error)) return false;
    dirty_ = false;
    return true;
}

bool Settings::SaveIfDirty(std::string* error) {
    return dirty_ ? Save(error) : true;
}

} // namespace engine
