#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

// Small file and text helpers of the SDK library. It links neither the engine nor the game,
// so it keeps its own.
namespace zohost {

// Reads a whole regular file of a few megabytes at most, never waiting on a named pipe or a
// device in its place; false, with the reason in `why`, otherwise.
bool ReadText(const std::filesystem::path& file, std::string& text, std::string* why = nullptr);
// Writes all of `text` to an open file; false when the system stops taking it.
bool WriteAll(int fd, const std::string& text);
// Writes through a temporary file in the same folder (flush, then rename), so a crash leaves
// the old content or the new one, never half of it.
bool WriteAtomic(const std::filesystem::path& file, const std::string& text);
// Makes the folder and any missing parents, each only for its owner (0700).
bool MakePrivateFolder(const std::filesystem::path& folder);
// Of each file, this many copies kept aside at most: the newest.
inline constexpr std::size_t kKeptAsideCopies = 5;
// Moves a file that cannot be used to "<name>.broken-<seconds>", never over another file, and
// removes its older copies past kKeptAsideCopies. Returns the new path, or an empty one when the
// file could not be moved.
std::filesystem::path KeepAside(const std::filesystem::path& file);

// UTC wall-clock time: "2024-05-01T12:00:00.123Z", and "20240501-120000-123" for file names.
std::string UtcTimestamp();
std::string FileStamp();

// JSON text that never throws: invalid UTF-8 from the game is replaced, not fatal.
std::string Dump(const nlohmann::ordered_json& j, int indent = 2);

// Copying or writing a value recurses once per level of nesting: text nested deeper than
// this reads as a discarded value, as text that is not JSON does. (The engine has the same
// check; this library links no engine.)
inline constexpr int kMaxJsonDepth = 256;
nlohmann::ordered_json ParseJson(const std::string& text);

// Copies `text` into a C buffer of `size` bytes, NUL-terminated, cut on a UTF-8 character
// boundary when it does not fit; size <= 0 writes nothing.
void CopyOut(const std::string& text, char* buffer, std::int32_t size);

// A C string from the game, where null reads as empty.
inline std::string Str(const char* s) {
    return s ? std::string(s) : std::string();
}

} // namespace zohost
