#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "engine/file_io.h"

namespace engine {

// Typed key-value settings of the player. An absent key (or one of another type) reads as
// 0 or "". Changes are written with an atomic replace at the end of the frame that made them.
class Settings {
public:
    using Value = std::variant<int, float, std::string>;

    // Reads the file; a file that cannot be read is kept aside, never overwritten.
    // Returns false with a message in `error` when that happened.
    bool Load(const std::filesystem::path& file, std::string* error = nullptr);
    const std::filesystem::path& file() const { return file_; }

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Other: the file holds the key with a type the store does not read (true, null, [..]);
    // such a value is written back as it was until the key is set or deleted.
    enum class Kind { Absent, Int, Float, String, Other };
    Kind KindOf(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::map<std::string, Value>& values() const { return values_; }

    bool dirty() const { return dirty_; }
    // Writes the file if anything changed since the last write.
    bool SaveIfDirty(std::string* error = nullptr);
    bool Save(std::string* error = nullptr);

    // Keeps a copy of the file as it is now (<name>.broken-<time>) for a value that the
    // caller cannot use; the store and its file stay as they are. Empty path on failure.
    std::filesystem::path KeepCopyAside(std::string* error = nullptr) const;

    static std::string ToJson(const std::map<std::string, Value>& values);

private:
    void Put(const std::string& key, Value v);

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::map<std::string, std::string> others_; // key -> its JSON text
    bool dirty_ = false;
};

} // namespace engine
