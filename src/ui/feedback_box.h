#pragma once

#include <filesystem>
#include <string>

// What the feedback form keeps: one small JSON file per submission in the data folder's
// "feedback" folder. Nothing is sent anywhere.
struct FeedbackEntry {
    std::string title;
    std::string description;
    std::string time;
    std::string version;
    std::string recording; // the file name of the run's recording in the data folder, or ""
};

namespace feedback_box {

inline constexpr const char* kFolder = "feedback";
// The folder keeps the newest this many; a submission beyond it pushes out the oldest.
inline constexpr int kMaxFiles = 100;
// Each text is cut to this many characters (not bytes).
inline constexpr int kMaxChars = 4000;

// The first `limit` characters of UTF-8 text.
std::string Cut(std::string text, int limit);
// Local time, "2024-03-15 14:30:05 +0800".
std::string LocalTimeNow();
const char* GameVersion();
// The recording of the run under way (a file name in the data folder's "recordings"), which a
// submission names so that the run it tells of can be played again.
void SetRunRecording(std::string name);
const std::string& RunRecording();

// Writes `entry` atomically as feedback/<n>.json under `dataDir`, n one past the highest number
// kept, then removes the lowest numbers beyond kMaxFiles. Other files there are left alone.
// Returns the file written, or an empty path with a message in `error`.
std::filesystem::path Save(const std::filesystem::path& dataDir, const FeedbackEntry& entry,
                           std::string* error = nullptr);

} // namespace feedback_box
