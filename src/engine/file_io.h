#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Sizes past which a file is refused rather than read: the player's saved state is a few
// kilobytes, a resource (a map of 100,000 items included) a few megabytes.
inline constexpr std::uintmax_t kMaxSavedFileBytes = 4u << 20;
inline constexpr std::uintmax_t kMaxResourceFileBytes = 64u << 20;

// Reads a whole regular file of at most `limit` bytes; false, with the reason in `error`,
// otherwise. Never waits: a named pipe or a device in the file's place is refused.
bool ReadFile(const std::filesystem::path& file, std::string& text, std::string* error = nullptr,
              std::uintmax_t limit = kMaxResourceFileBytes);

// Writes `text` to `file` through a temporary file in the same folder: flush, fsync, then
// rename, so a crash leaves either the old content or the new, never half of it.
bool WriteFileAtomic(const std::filesystem::path& file, const std::string& text,
                     std::string* error = nullptr);

enum class Aside { Move, Copy };
// Of each file, this many copies kept aside at most: the newest.
inline constexpr std::size_t kKeptAsideCopies = 5;
// Keeps a file that cannot be used next to itself as <name>.broken-<seconds since 1970>
// (with -2, -3 ... when that name is taken), moved or copied, and removes its older copies past
// kKeptAsideCopies. Returns the new path, or an empty path with a message in `error` when the
// file could not be kept.
std::filesystem::path KeepFileAside(const std::filesystem::path& file, Aside how,
                                    std::string* error = nullptr);

// Called after each file written by WriteFileAtomic or kept aside by KeepFileAside: a platform
// whose files live in memory until it stores them (a browser's) makes them lasting from here.
// Null for none (the default: a disk needs nothing more).
void SetFileWriteObserver(void (*observer)());

} // namespace engine
