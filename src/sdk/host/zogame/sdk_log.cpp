#include "sdk/host/zogame/sdk_log.h"

#include <cstdio>
#include <fstream>

#include "sdk/host/zogame/file_io.h"

namespace zohost {
namespace {

std::string PriorityTag(std::int32_t priority) {
    static constexpr const char* kTags = "VDIWEA";
    if (priority >= 2 && priority <= 7) return std::string(1, kTags[priority - 2]);
    return std::to_string(priority);
}

} // namespace

void SdkLog::SetFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    file_ = folder.empty() ? std::filesystem::path() : folder / kLogFile;
}

void SdkLog::Write(std::int32_t priority, const std::string& text) {
    Append(UtcTimestamp() + " " + PriorityTag(priority) + " " + text);
}

void SdkLog::Note(const std::string& text) {
    Append(UtcTimestamp() + " I zogame: " + text);
}

void SdkLog::Warn(const std::string& text) {
    std::fprintf(stderr, "zogame: %s\n", text.c_str());
    Append(UtcTimestamp() + " W zogame: " + text);
}

void SdkLog::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (file_.empty()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    std::error_code ec;
    if (std::filesystem::file_size(file_, ec) > kRotateBytes && !ec) {
        std::filesystem::path old = file_;
        old.replace_filename("sdk-log.1.txt");
        std::filesystem::rename(file_, old, ec);
    }
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line << '\n';
}

} // namespace zohost
