#pragma once

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_io.h"

namespace testing_support {

// A JSON file as the game reads it: null when the file is missing, discarded when it is not JSON.
inline nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::string text;
    if (!engine::ReadFile(file, text)) return nullptr;
    return nlohmann::json::parse(text, nullptr, false);
}

// The names of the files in `folder`, sorted; none when it is missing.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testing_support
