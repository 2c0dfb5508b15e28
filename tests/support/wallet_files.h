/*
 * Reads test files as text or as JSON that keeps its key order, and finds files by the start of
 * their names.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_io.h"

namespace wallet_files {

inline std::string Text(const std::filesystem::path& file) {
    std::string text;
    engine::ReadFile(file, text);
    return text;
}

inline nlohmann::ordered_json Json(const std::filesystem::path& file) {
    // Text that is not JSON gives a discarded value instead of an exception, so a caller can test
    // for it.
    return nlohmann::ordered_json::parse(Text(file), nullptr, false);
}

// The files in `folder` whose names begin with `prefix`, sorted.
inline std::vector<std::filesystem::path> Starting(const std::filesystem::path& folder,
                                                   const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    // Without an error code argument, a missing folder throws here.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace wallet_files
