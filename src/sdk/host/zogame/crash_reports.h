#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
//
// The files are written on a thread of their own, in the order the reports came: a report
// costs the game's thread no disk access. What is queued is written before the object goes,
// and a process forked meanwhile starts a writer of its own.
class CrashReports {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Writes one whole file (WriteAtomic); false when it could not.
    using FileWriter = std::function<bool(const std::filesystem::path& file, const std::string& text)>;
    // A line saying what did not reach the disk; called on the writer's thread.
    using FailureNote = std::function<void(const std::string& line)>;

    // The oldest ordinary reports go once there are more than this.
    static constexpr std::size_t kKeep = 100;
    static constexpr std::chrono::seconds kRepeatWindow{60};

    explicit CrashReports(Clock clock = &std::chrono::steady_clock::now, FileWriter writer = {});
    ~CrashReports();
    CrashReports(const CrashReports&) = delete;
    CrashReports& operator=(const CrashReports&) = delete;

    // Set before the first report.
    void OnFailure(FailureNote note);

    // Counts still owed go to the old folder first.
    void SetFolder(const std::filesystem::path& folder);

    struct Written {
        // The report's file (the first one's, when counted), chosen now and written after; empty
        // when there is no data folder.
        std::filesystem::path file;
        bool counted = false; // a repeat: no file is written for it
        std::uint64_t repeats = 0;
    };
    // Queues the report and returns at once, except for one with quitProgram: the game ends
    // right after it, so that one returns only once it is on disk (or has failed).
    Written Write(const CrashReport& report);
    // Writes the counts still owed into their files and waits until everything is on disk.
    void Flush();
    // Waits until everything queued so far is on disk or has failed; counts still owed stay owed.
    void Wait();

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
        std::uint64_t queued = 0; // repeats already on their way to the file
    };
    // One step of the writer, each as the synchronous writing did it.
    struct Job {
        enum class Kind { Report, Repeats, Prune } kind = Kind::Report;
        std::filesystem::path file; // the folder, for Prune
        CrashReport report;
        std::string time;
        std::uint64_t repeats = 0;
    };
    // What a fork leaves unusable in the child: the thread is not there, nor its waits.
    struct Writer {
        std::thread thread;
        std::condition_variable wake;
        std::condition_variable done;
    };

    void QueueRepeats(Recent& recent);
    void FlushLocked();
    void Queue(Job job);
    void WaitLocked(std::unique_lock<std::mutex>& lock, std::uint64_t upTo);
    void Run(Writer* writer);
    void Do(const Job& job);
    bool DoReport(const Job& job);
    bool DoRepeats(const Job& job);
    void Prune(const std::filesystem::path& folder);
    void Note(const std::string& line);

    static void BeforeFork();
    static void AfterForkInParent();
    static void AfterForkInChild();

    Clock clock_;
    FileWriter writer_;
    FailureNote failed_;
    std::mutex mutex_;
    std::filesystem::path folder_;
    std::uint64_t sequence_ = 0;
    std::vector<Recent> recent_;

    std::deque<Job> queue_;
    std::uint64_t queuedJobs_ = 0;
    std::uint64_t doneJobs_ = 0;
    bool stopping_ = false;
    std::unique_ptr<Writer> thread_; // started with the first job
};

} // namespace zohost
