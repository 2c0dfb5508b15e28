#include "sdk/host/zogame/crash_reports.h"

#include <algorithm>
#include <unistd.h>

#include "sdk/host/zogame/file_io.h"

namespace zohost {
namespace {

constexpr const char* kSignalSuffix = "-signal.json";

bool Same(const CrashReport& a, const CrashReport& b) {
    return a.category == b.category && a.type == b.type && a.message == b.message &&
           a.traceback == b.traceback && a.quitProgram == b.quitProgram;
}

nlohmann::ordered_json ToJson(const CrashReport& report, const std::string& time, std::uint64_t repeats) {
    nlohmann::ordered_json j = {{"time", time},
                                {"category", report.category},
                                {"type", report.type},
                                {"message", report.message},
                                {"traceback", report.traceback},
                                {"quitProgram", report.quitProgram}};
    if (repeats > 0) j["repeats"] = repeats;
    return j;
}

// Distinct reports within a minute are few; past this many the oldest stops being counted.
constexpr std::size_t kRecentLimit = 64;

} // namespace

bool CrashReports::IsFatalSignal(const CrashReport& report) {
    return report.type.starts_with("SIG") && report.traceback.starts_with("fatal signal ");
}

void CrashReports::SetFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    FlushLocked();
    recent_.clear();
    folder_ = folder.empty() ? std::filesystem::path() : folder / "crash";
}

void CrashReports::Flush() {
    std::lock_guard lock(mutex_);
    FlushLocked();
}

void CrashReports::FlushLocked() {
    for (Recent& r : recent_)
        SaveRepeats(r);
}

void CrashReports::SaveRepeats(Recent& recent) {
    if (recent.repeats == recent.saved || recent.file.empty()) return;
    std::error_code ec;
    // A report pruned meanwhile is not brought back.
    if (!std::filesystem::exists(recent.file, ec)) return;
    if (WriteAtomic(recent.file, Dump(ToJson(recent.report, recent.time, recent.repeats)) + "\n"))
        recent.saved = recent.repeats;
}

CrashReports::Written CrashReports::Write(const CrashReport& report) {
    std::lock_guard lock(mutex_);
    if (folder_.empty()) return {};
    const auto now = clock_();
    // A minute over: its count is written now, and the next identical report starts afresh.
    for (auto it = recent_.begin(); it != recent_.end();) {
        if (now - it->first < kRepeatWindow) {
            ++it;
            continue;
        }
        SaveRepeats(*it);
        it = recent_.erase(it);
    }
    for (Recent& r : recent_)
        if (Same(r.report, report)) {
            ++r.repeats;
            return {r.file, true, r.repeats};
        }

    MakePrivateFolder(folder_);
    const bool signal = IsFatalSignal(report);
    // Time first, so names sort by age; pid and sequence keep them apart within a millisecond.
    const std::filesystem::path file =
        folder_ / ("crash-" + FileStamp() + "-" + std::to_string(::getpid()) + "-" +
                   std::to_string(++sequence_) + (signal ? kSignalSuffix : ".json"));
    const std::string time = UtcTimestamp();
    if (!WriteAtomic(file, Dump(ToJson(report, time, 0)) + "\n")) return {};
    if (recent_.size() >= kRecentLimit) {
        SaveRepeats(recent_.front());
        recent_.erase(recent_.begin());
    }
    recent_.push_back(Recent{report, time, file, now});
    Prune();
    return {file, false, 0};
}

void CrashReports::Prune() {
    std::vector<std::filesystem::path> ordinary;
    std::vector<std::filesystem::path> signals;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("crash-") || entry.path().extension() != ".json") continue;
        (name.ends_with(kSignalSuffix) ? signals : ordinary).push_back(entry.path());
    }
    if (ordinary.size() + signals.size() <= kKeep) return;
    // Oldest first, ordinary reports before any fatal signal's: a signal's goes only to make
    // room for another's.
    std::sort(ordinary.begin(), ordinary.end());
    std::sort(signals.begin(), signals.end());
    ordinary.insert(ordinary.end(), signals.begin(), signals.end());
    for (std::size_t i = 0; i + kKeep < ordinary.size(); ++i)
        std::filesystem::remove(ordinary[i], ec);
}

} // namespace zohost
