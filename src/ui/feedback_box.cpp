/*
 * Keeps each feedback submission as a numbered JSON file and holds the name of the current run's
 * recording. Save lists the numbered files, writes the new one under the next number, then deletes
 * from the lowest number up until the limit holds. One map sorted by number serves both ends: its
 * last key gives the next number and its first entry the oldest file.
 */
#include "ui/feedback_box.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/file_io.h"
#include "engine/log.h"

namespace feedback_box {
namespace {

// The number of a kept submission ("000042.json" is 42), or -1 for any other file.
long long NumberOf(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    // Fifteen digits at most fit a long long with room to spare, so neither stoll here nor the
    // plus one in Save can overflow.
    if (file.extension() != ".json" || stem.empty() || stem.size() > 15) return -1;
    if (!std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::stoll(stem);
}

// A folder that cannot be opened gives an empty map, because the iterator reports through ec
// instead of throwing.
std::map<long long, std::filesystem::path> Kept(const std::filesystem::path& folder) {
    std::map<long long, std::filesystem::path> kept;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (const long long n = NumberOf(e.path()); n >= 0 && e.is_regular_file(ec)) kept[n] = e.path();
    return kept;
}

// Pads to six digits, so 42 becomes 000042.json; a longer number such as 1234567 is kept whole.
std::string Name(long long n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    return digits + ".json";
}

} // namespace

std::string Cut(std::string text, int limit) {
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. Cutting "游客a"
        // to 2 counts the lead bytes at 0 and 3, then meets the limit at byte 6 and keeps those 6
        // bytes, so no character is split.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == limit) {
            text.resize(i);
            break;
        }
        ++chars;
    }
    return text;
}

std::string LocalTimeNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[40];
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z", &local));
}

const char* GameVersion() {
    return TRIPLEHEAP_VERSION;
}

namespace {
std::string runRecording;
} // namespace

void SetRunRecording(std::string name) {
    runRecording = std::move(name);
}

const std::string& RunRecording() {
    return runRecording;
}

std::filesystem::path Save(const std::filesystem::path& dataDir, const FeedbackEntry& entry,
                           std::string* error) {
    if (dataDir.empty()) {
        if (error) *error = "there is no data folder to keep feedback in";
        return {};
    }
    const std::filesystem::path folder = dataDir / kFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::map<long long, std::filesystem::path> kept = Kept(folder);

    nlohmann::ordered_json j;
    j["title"] = Cut(entry.title, kMaxChars);
    j["description"] = Cut(entry.description, kMaxChars);
    j["time"] = entry.time;
    j["version"] = entry.version;
    // An empty name is stored as JSON null, not as an empty string.
    j["recording"] =
        entry.recording.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(entry.recording);
    // Gaps are not refilled: with 3 and 7 kept, the next is 8, so a lower number stays an older
    // submission.
    const long long next = kept.empty() ? 1 : kept.rbegin()->first + 1;
    const std::filesystem::path file = folder / Name(next);
    // Text that is not UTF-8 is kept with replacement marks rather than refused.
    const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!engine::WriteFileAtomic(file, text, error)) return {};
    kept[next] = file;

    // Only once the new one is safe does an old one go.
    while (kept.size() > static_cast<std::size_t>(kMaxFiles)) {
        const std::filesystem::path oldest = kept.begin()->second;
        // The entry leaves the map even if its file cannot be removed, so the loop ends.
        kept.erase(kept.begin());
        if (!std::filesystem::remove(oldest, ec) && ec)
            engine::log().Warning("feedback: cannot remove " + oldest.string() + ": " + ec.message());
    }
    return file;
}

} // namespace feedback_box
