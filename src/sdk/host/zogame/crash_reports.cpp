#include "sdk/host/zogame/crash_reports.h"

#include <algorithm>
#include <cstdio>
#include <pthread.h>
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

// Every live set of reports, so that a fork finds each one's lock free and the child can drop
// the writer it did not inherit.
std::mutex g_liveMutex;
std::vector<CrashReports*> g_live;
std::once_flag g_forkHandlers;
// A child's writers that stayed with the parent: kept, never used, never destroyed.
std::vector<const void*> g_writersLeftInParent;

} // namespace

CrashReports::CrashReports(Clock clock, FileWriter writer)
    : clock_(std::move(clock)), writer_(writer ? std::move(writer) : FileWriter(&WriteAtomic)) {
    std::call_once(g_forkHandlers,
                   [] { ::pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild); });
    std::lock_guard lock(g_liveMutex);
    g_live.push_back(this);
}

CrashReports::~CrashReports() {
    Writer* writer = nullptr;
    {
        std::lock_guard lock(mutex_);
        FlushLocked();
        stopping_ = true;
        writer = thread_.get();
        if (writer) writer->wake.notify_one();
    }
    // The writer ends once the queue is empty, so this is the last flush.
    if (writer) writer->thread.join();
    std::lock_guard lock(g_liveMutex);
    g_live.erase(std::find(g_live.begin(), g_live.end(), this));
}

void CrashReports::BeforeFork() {
    g_liveMutex.lock();
    for (CrashReports* r : g_live)
        r->mutex_.lock();
}

void CrashReports::AfterForkInParent() {
    for (CrashReports* r : g_live)
        r->mutex_.unlock();
    g_liveMutex.unlock();
}

void CrashReports::AfterForkInChild() {
    for (CrashReports* r : g_live) {
        // The thread did not come along, and its waits may hold state of it: left alone. What it
        // had queued is the parent's to write; the child's reports start a writer of their own.
        if (r->thread_) g_writersLeftInParent.push_back(r->thread_.release());
        r->queue_.clear();
        r->doneJobs_ = r->queuedJobs_;
        r->mutex_.unlock();
    }
    g_liveMutex.unlock();
}

bool CrashReports::IsFatalSignal(const CrashReport& report) {
    return report.type.starts_with("SIG") && report.traceback.starts_with("fatal signal ");
}

void CrashReports::OnFailure(FailureNote note) {
    std::lock_guard lock(mutex_);
    failed_ = std::move(note);
}

void CrashReports::SetFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    FlushLocked();
    recent_.clear();
    folder_ = folder.empty() ? std::filesystem::path() : folder / "crash";
}

void CrashReports::Flush() {
    std::unique_lock lock(mutex_);
    FlushLocked();
    WaitLocked(lock, queuedJobs_);
}

void CrashReports::Wait() {
    std::unique_lock lock(mutex_);
    WaitLocked(lock, queuedJobs_);
}

void CrashReports::FlushLocked() {
    for (Recent& r : recent_)
        QueueRepeats(r);
}

void CrashReports::QueueRepeats(Recent& recent) {
    if (recent.repeats == recent.queued) return;
    Queue(Job{Job::Kind::Repeats, recent.file, recent.report, recent.time, recent.repeats});
    recent.queued = recent.repeats;
}

CrashReports::Written CrashReports::Write(const CrashReport& report) {
    std::unique_lock lock(mutex_);
    if (folder_.empty()) return {};
    const auto now = clock_();
    // A minute over: its count is written now, and the next identical report starts afresh.
    for (auto it = recent_.begin(); it != recent_.end();) {
        if (now - it->first < kRepeatWindow) {
            ++it;
            continue;
        }
        QueueRepeats(*it);
        it = recent_.erase(it);
    }
    Written written;
    for (Recent& r : recent_)
        if (Same(r.report, report)) {
            ++r.repeats;
            written = {r.file, true, r.repeats};
            break;
        }
    if (!written.counted) {
        const bool signal = IsFatalSignal(report);
        // Time first, so names sort by age; pid and sequence keep them apart within a millisecond,
        // where a burst now comes in many, so the sequence is padded to sort too.
        char sequence[24];
        std::snprintf(sequence, sizeof sequence, "%06llu", static_cast<unsigned long long>(++sequence_));
        written.file = folder_ / ("crash-" + FileStamp() + "-" + std::to_string(::getpid()) + "-" + sequence +
                                  (signal ? kSignalSuffix : ".json"));
        const std::string time = UtcTimestamp();
        Queue(Job{Job::Kind::Report, written.file, report, time, 0});
        if (recent_.size() >= kRecentLimit) {
            QueueRepeats(recent_.front());
            recent_.erase(recent_.begin());
        }
        recent_.push_back(Recent{report, time, written.file, now});
        Queue(Job{Job::Kind::Prune, folder_, {}, {}, 0});
    }
    // The game ends right after this one.
    if (report.quitProgram) WaitLocked(lock, queuedJobs_);
    return written;
}

void CrashReports::Queue(Job job) {
    if (!thread_) {
        auto writer = std::make_unique<Writer>();
        writer->thread = std::thread(&CrashReports::Run, this, writer.get());
        thread_ = std::move(writer);
    }
    queue_.push_back(std::move(job));
    ++queuedJobs_;
    thread_->wake.notify_one();
}

void CrashReports::WaitLocked(std::unique_lock<std::mutex>& lock, std::uint64_t upTo) {
    if (!thread_) return;
    Writer& writer = *thread_;
    writer.done.wait(lock, [&] { return doneJobs_ >= upTo; });
}

void CrashReports::Run(Writer* writer) {
    std::unique_lock lock(mutex_);
    for (;;) {
        writer->wake.wait(lock, [&] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) return;
        const Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            Do(job);
        } catch (...) {
            // Nothing may end the writer: a terminate handler that flushes would wait for it.
            try {
                Note("the crash report writer failed at " + job.file.string());
            } catch (...) {
            }
        }
        lock.lock();
        ++doneJobs_;
        writer->done.notify_all();
    }
}

void CrashReports::Do(const Job& job) {
    switch (job.kind) {
    case Job::Kind::Report:
        if (!DoReport(job))
            Note("exception report " + job.report.type + " could not be written to " + job.file.string());
        return;
    case Job::Kind::Repeats:
        if (!DoRepeats(job))
            Note("the count of exception report " + job.report.type + " (" + std::to_string(job.repeats) +
                 " repeats) could not be written to " + job.file.string());
        return;
    case Job::Kind::Prune:
        Prune(job.file);
        return;
    }
}

bool CrashReports::DoReport(const Job& job) {
    MakePrivateFolder(job.file.parent_path());
    if (writer_(job.file, Dump(ToJson(job.report, job.time, 0)) + "\n")) return true;
    // Not on disk, so not counted either: the next identical report is written afresh.
    std::lock_guard lock(mutex_);
    recent_.erase(
        std::remove_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.file == job.file; }),
        recent_.end());
    return false;
}

bool CrashReports::DoRepeats(const Job& job) {
    std::error_code ec;
    // A report pruned meanwhile is not brought back.
    if (!std::filesystem::exists(job.file, ec)) return true;
    if (writer_(job.file, Dump(ToJson(job.report, job.time, job.repeats)) + "\n")) return true;
    // Owed again: the next flush tries once more.
    std::lock_guard lock(mutex_);
    for (Recent& r : recent_)
        if (r.file == job.file && r.queued == job.repeats) r.queued = 0;
    return false;
}

void CrashReports::Note(const std::string& line) {
    FailureNote note;
    {
        std::lock_guard lock(mutex_);
        note = failed_;
    }
    if (note) note(line);
}

void CrashReports::Prune(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> ordinary;
    std::vector<std::filesystem::path> signals;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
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
