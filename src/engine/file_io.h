#pragma once

#include <filesystem>
#include <string>

namespace engine {

bool ReadFile(const std::filesystem::path& file, std::string& text);

// Writes `text` to `file` through a temporary file in the same folder: flush, fsync, then
// rename, so a crash leaves either the old content or the new, never half of it.
bool WriteFileAtomic(const std::filesystem::path& file, const std::string& text,
                     std::string* error = nullptr);

enum class Aside { Move, Copy };
// Keeps a file that cannot be used next to itself as <name>.broken-<seconds since 1970>
// (with -2, -3 ... when that name is taken), moved or copied. Returns the new path, or an
// empty path with a message in `error` when the file could not be kept.
std::filesystem::path KeepFileAside(const std::filesystem::path& file, Aside how,
                                    std::string* error = nullptr);

} // namespace engine
