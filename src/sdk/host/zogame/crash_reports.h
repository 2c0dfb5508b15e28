#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zohost {

struct CrashReport {
    std::int32_t category = 0;
    std::string type;
    std::string message;
    std::string traceback;
    bool quitProgram = false;
};

// The exit status of a process that a report with quitProgram ended.
inline constexpr int kQuitAfterReportStatus = 70;

// The game's exception reports, one JSON file each under crash/ in the data folder.
// A burst of one error (a line logged every frame) would write and flush a file per line and
// push every older report out: identical reports within a minute of the first are counted
// instead, the count going into the first one's file ("repeats") once the minute is over or
// the reports are flushed. The report of a fatal signal outlives ordinary ones.
class CrashReports {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The oldest ordinary reports go once there are more than this.
    static constexpr std::size_t kKeep = 100;
    static constexpr std::chrono::seconds kRepeatWindow{60};

    explicit CrashReports(Clock clock = &std::chrono::steady_clock::now) : clock_(std::move(clock)) {}
    ~CrashReports() { Flush(); }
    CrashReports(const CrashReports&) = delete;
    CrashReports& operator=(const CrashReports&) = delete;

    // Counts still owed go to the old folder first.
    void SetFolder(const std::filesystem::path& folder);

    struct Written {
        // The report's file (the first one's, when counted), or empty when there is no data
        // folder or it failed.
        std::filesystem::path file;
        bool counted = false; // a repeat: no file was written for it
        std::uint64_t repeats = 0;
    };
    Written Write(const CrashReport& report);
    // Writes the counts still owed into their files.
    void Flush();

    // The report the game makes of a fatal signal in its previous run: type "SIG...", trace
    // "fatal signal N (...)".
    static bool IsFatalSignal(const CrashReport& report);

private:
    struct Recent {
        CrashReport report;
        std::string time; // of the first
        std::filesystem::path file;
        std::chrono::steady_clock::time_point first;
        std::uint64_t repeats = 0;
        std::uint64_t saved = 0; // repeats already in the file
    };

    void SaveRepeats(Recent& recent);
    void FlushLocked();
    void Prune();

    Clock clock_;
    std::mutex mutex_;
    std::filesystem::path folder_;
    std::uint64_t sequence_ = 0;
    std::vector<Recent> recent_;
};

} // namespace zohost
