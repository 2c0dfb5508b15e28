#include "sdk/host/zogame/crash_reports.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

#include "sdk/host/zogame/file_io.h"

namespace zohost {

void CrashReports::SetFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder.empty() ? std::filesystem::path() : folder / "crash";
}

std::filesystem::path CrashReports::Write(const CrashReport& report) {
    const nlohmann::ordered_json j = {{"time", UtcTimestamp()},        {"category", report.category},
                                      {"type", report.type},           {"message", report.message},
                                      {"traceback", report.traceback}, {"quitProgram", report.quitProgram}};
    std::lock_guard lock(mutex_);
    if (folder_.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Time first, so names sort by age; pid and sequence keep them apart within a millisecond.
    const std::filesystem::path file = folder_ / ("crash-" + FileStamp() + "-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(++sequence_) + ".json");
    if (!WriteAtomic(file, Dump(j) + "\n")) return {};
    Prune();
    return file;
}

void CrashReports::Prune() {
    std::vector<std::filesystem::path> reports;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("crash-") && entry.path().extension() == ".json")
            reports.push_back(entry.path());
    }
    if (reports.size() <= kKeep) return;
    std::sort(reports.begin(), reports.end());
    for (std::size_t i = 0; i + kKeep < reports.size(); ++i)
        std::filesystem::remove(reports[i], ec);
}

} // namespace zohost
