#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace zohost {

inline constexpr const char* kLogFile = "sdk-log.txt";

// The SDK's log file in the data folder: the game's printLog lines and the library's own
// notes, one line each, from any thread. Without a data folder the lines go to stderr; a log
// that cannot be written is said there once, and its lines are left out while it cannot be.
class SdkLog {
public:
    // Past this size the file becomes sdk-log.1.txt and a new one starts.
    static constexpr std::uintmax_t kRotateBytes = 1 << 20;

    void SetFolder(const std::filesystem::path& folder);
    // The game's levels (LogPriority: 0 Log .. 6 Exception), written with Android's letters.
    void Write(std::int32_t priority, const std::string& text);
    // A line from the library itself.
    void Note(const std::string& text);
    // One the player should see at once: also shown on stderr.
    void Warn(const std::string& text);

private:
    void Append(const std::string& line);

    std::mutex mutex_;
    std::filesystem::path file_;
    bool failing_ = false; // the last line could not be written, and stderr has heard why
};

} // namespace zohost
