// libzogame's crash report files on their own, with a clock the test moves: a burst of one
// report is counted, a fatal signal's report outlives ordinary ones, and the files are written
// by a thread of their own, in order, without holding up the game.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/settings.h"
#include "sdk/host/zogame/crash_reports.h"
#include "sdk/host/zogame/file_io.h"
#include "sdk_test_support.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using zohost::CrashReport;
using zohost::CrashReports;

// Write hands the file to a writer thread, so a test calls Wait or Flush before it looks at the
// disk, except where the point is what happens without that.
class CrashReportFiles : public ::testing::Test {
protected:
    CrashReportFiles() : reports([this] { return now; }) { reports.SetFolder(data.path()); }

    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> files;
        // With an error code a missing folder gives an empty list instead of an exception, which
        // matters when a test looks before the first file is written.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(data.path() / "crash", ec))
            files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Malformed text gives a discarded value instead of an exception, so a bad file shows up as a
    // failed check.
    static json Read(const std::filesystem::path& file) {
        std::string text;
        engine::ReadFile(file, text);
        return json::parse(text, nullptr, false);
    }

    testing_support::TempDir data;
    std::chrono::steady_clock::time_point now{};
    // Declared last so that it is destroyed first: its destructor finishes the queued writes,
    // which still need the temporary folder.
    CrashReports reports;
};

const CrashReport kError{4, "HostError", "PanelMain is not find", "A.B ()\n", false};
const CrashReport kSignal{4, "SIGSEGV", "stopped by a fatal signal", "fatal signal 11 (SIGSEGV)\n", false};

// Different messages keep reports from being counted as repeats of one another; Numbered(1) reads
// "PanelMain is not find 1".
CrashReport Numbered(std::size_t i) {
    CrashReport r = kError;
    r.message += " " + std::to_string(i);
    return r;
}

// Holds a writer until opened.
class Gate {
public:
    // The gate stays open once opened, so later calls to Pass return at once.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping and after each wake-up, so opening the gate
        // early is not missed and a spurious wake-up does not let a writer through.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// The files a writer was given, in order, from its own thread.
class WrittenFiles {
public:
    void Add(const std::filesystem::path& file) {
        std::lock_guard lock(mutex_);
        files_.push_back(file);
    }
    // Returns a copy made under the lock, so the caller can compare it while the writer may still
    // be adding.
    std::vector<std::filesystem::path> Get() {
        std::lock_guard lock(mutex_);
        return files_;
    }

private:
    std::mutex mutex_;
    std::vector<std::filesystem::path> files_;
};

TEST_F(CrashReportFiles, IdenticalReportsWithinAMinuteAreCountedInTheFirstFile) {
    struct Case {
        std::chrono::seconds after; // since the first report
        bool counted;
    };
    const CrashReports::Written first = reports.Write(kError);
    ASSERT_FALSE(first.file.empty());
    for (const Case& c : {Case{std::chrono::seconds(0), true}, Case{std::chrono::seconds(30), true},
                          Case{std::chrono::seconds(59), true}}) {
        now = std::chrono::steady_clock::time_point{} + c.after;
        const CrashReports::Written w = reports.Write(kError);
        EXPECT_EQ(w.counted, c.counted) << c.after.count() << " s";
        EXPECT_EQ(w.file, first.file);
    }
    CrashReport other = kError;
    other.message += "!";
    EXPECT_FALSE(reports.Write(other).counted) << "a different report is written";
    // Wait lets the queued files reach the disk but leaves the pending repeat count unwritten,
    // which is why "repeats" is still absent below. Flush, used at the end of the test, writes the
    // count too.
    reports.Wait();
    ASSERT_EQ(Files().size(), 2u);
    EXPECT_FALSE(Read(first.file).contains("repeats")) << "counted, not rewritten, within the minute";

    // The minute over: the count goes into the first file and the next one is a new report.
    now = std::chrono::steady_clock::time_point{} + CrashReports::kRepeatWindow;
    // Time is measured from the first report, so the repeat at 59 s did not extend the window, and
    // a report exactly at its end starts a new file.
    const CrashReports::Written later = reports.Write(kError);
    EXPECT_FALSE(later.counted);
    EXPECT_NE(later.file, first.file);
    // The update of the first file with its count goes through the writer as well, so it has to
    // finish before the file is read.
    reports.Wait();
    // Three repeats came from the loop; the first occurrence is not part of the count.
    EXPECT_EQ(Read(first.file)["repeats"], 3);
    EXPECT_EQ(Read(first.file)["message"], kError.message);

    reports.Write(kError);
    reports.Flush();
    EXPECT_EQ(Read(later.file)["repeats"], 1);
    EXPECT_EQ(Files().size(), 3u);
}

TEST_F(CrashReportFiles, AFatalSignalsReportIsNeverEvictedByOrdinaryOnes) {
    const std::filesystem::path signal = reports.Write(kSignal).file;
    ASSERT_FALSE(signal.empty());
    std::filesystem::path oldest;
    for (std::size_t i = 0; i < CrashReports::kKeep + 5; ++i) {
        const std::filesystem::path file = reports.Write(Numbered(i)).file;
        if (i == 0) oldest = file;
    }
    // Old files may still be waiting for removal until the writer is done, so the folder is listed
    // after this.
    reports.Wait();
    const auto files = Files();
    EXPECT_EQ(files.size(), CrashReports::kKeep);
    EXPECT_TRUE(std::filesystem::exists(signal));
    EXPECT_FALSE(std::filesystem::exists(oldest)) << "the oldest ordinary report goes instead";
    EXPECT_EQ(Read(signal)["type"], "SIGSEGV");
}

TEST_F(CrashReportFiles, ReportsAreWrittenInOrderAndAllAreOnDiskAfterAFlushOrTheEnd) {
    // Runs the same writes twice: once finished by Flush and once by destroying the object, since
    // both must leave nothing in the queue.
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush ? "flushed" : "destroyed");
        // Gives each round an empty folder, so files from the flushed round cannot pass for those
        // of the destroyed one.
        std::filesystem::remove_all(data.path() / "crash");
        // Declared before the writer, whose thread uses it by reference until the writer is
        // destroyed.
        WrittenFiles written;
        // The optional second argument replaces the function that stores a file; it runs on the
        // writer's thread and returns whether the file was stored. Here it notes the path and then
        // writes as usual.
        auto writer =
            std::make_unique<CrashReports>([this] { return now; },
                                           [&](const std::filesystem::path& file, const std::string& text) {
                                               written.Add(file);
                                               return zohost::WriteAtomic(file, text);
                                           });
        writer->SetFolder(data.path());
        std::vector<std::filesystem::path> files;
        for (std::size_t i = 0; i < 20; ++i)
            files.push_back(writer->Write(Numbered(i)).file);
        if (flush)
            writer->Flush();
        else
            writer.reset();
        // Equality with the names that Write returned proves the order and also that no file was
        // written twice.
        EXPECT_EQ(written.Get(), files);
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(Read(files[i])["message"], Numbered(i).message) << i;
    }
}

TEST_F(CrashReportFiles, ABurstFromSeveralThreadsIsOneFileWithItsCount) {
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    // Atomic because four threads add to it. It counts the reports that got a new file, not the
    // files on disk.
    std::atomic<int> written{0};
    {
        // The jthreads join when this block ends, so the 400 calls have returned before Flush
        // runs.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; ++i)
                    written += reports.Write(kError).counted ? 0 : 1;
            });
    }
    reports.Flush();
    EXPECT_EQ(written.load(), 1);
    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    // One of the 4 * 100 reports became the file and the other 399 were counted. The clock stands
    // still, so they fall into one window.
    EXPECT_EQ(Read(files[0])["repeats"], kThreads * kEach - 1);
}

TEST_F(CrashReportFiles, AReportThatEndsTheGameIsOnDiskWhenWriteReturns) {
    // A slow disk: the writer takes its time over every file.
    CrashReports slow([this] { return now; },
                      [](const std::filesystem::path& file, const std::string& text) {
                          // The delay makes a premature return visible: if Write came back before
                          // the disk was done, the files checked below would still be missing.
                          std::this_thread::sleep_for(std::chrono::milliseconds(50));
                          return zohost::WriteAtomic(file, text);
                      });
    slow.SetFolder(data.path());
    const std::filesystem::path before = slow.Write(kError).file;
    CrashReport quit = kError;
    // This flag makes Write wait for the disk. It also keeps the report apart from the earlier one
    // with the same text at the same time, so it gets its own file.
    quit.quitProgram = true;
    const std::filesystem::path last = slow.Write(quit).file;
    // No Wait comes before this check: the ordinary report was queued first, and files are written
    // in order, so it must be on disk too.
    EXPECT_TRUE(std::filesystem::exists(before));
    ASSERT_TRUE(std::filesystem::exists(last));
    EXPECT_EQ(Read(last)["quitProgram"], true);
}

TEST_F(CrashReportFiles, AWriteThatFailsLosesNoOtherReportAndIsSaid) {
    const CrashReport bad = Numbered(99);
    bool failedOnce = false; // the writer's own
    CrashReports failing([this] { return now; },
                         [&](const std::filesystem::path& file, const std::string& text) {
                             // Fails once, for the first text that holds the message ending in 99.
                             // The reports numbered 1 and 2 do not contain it, and the second
                             // attempt goes through because failedOnce is then set.
                             if (failedOnce || text.find(bad.message) == std::string::npos)
                                 return zohost::WriteAtomic(file, text);
                             failedOnce = true;
                             return false;
                         });
    std::mutex mutex;
    std::vector<std::string> notes;
    // Set before the first Write. The handler runs on the writer's thread, so the list is filled
    // under a mutex.
    failing.OnFailure([&](const std::string& line) {
        std::lock_guard lock(mutex);
        notes.push_back(line);
    });
    failing.SetFolder(data.path());
    const std::filesystem::path one = failing.Write(Numbered(1)).file;
    const std::filesystem::path lost = failing.Write(bad).file;
    const std::filesystem::path two = failing.Write(Numbered(2)).file;
    failing.Flush();
    // The failed report leaves no file behind, and the one queued after it is still written.
    EXPECT_EQ(Files(), (std::vector<std::filesystem::path>{one, two}));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(lost.string()), std::string::npos) << notes[0];

    // Never on disk, so not counted either: the same report again is written afresh.
    const CrashReports::Written again = failing.Write(bad);
    EXPECT_FALSE(again.counted);
    failing.Flush();
    EXPECT_EQ(Read(again.file)["message"], bad.message);
}

TEST_F(CrashReportFiles, AnUnwritableFolderNeverHoldsUpTheGame) {
    // A file where the folder should be: not even the owner can write there.
    ASSERT_TRUE(engine::WriteFileAtomic(data.path() / "crash", "not a folder\n"));
    std::vector<std::string> notes; // written on the writer's thread, read after Flush
    std::mutex mutex;
    reports.OnFailure([&](const std::string& line) {
        std::lock_guard lock(mutex);
        notes.push_back(line);
    });
    // The name is chosen inside Write, so the caller gets a path even though storing the file will
    // fail later.
    const CrashReports::Written w = reports.Write(kError);
    EXPECT_FALSE(w.file.empty()) << "named before it is written";
    reports.Flush();
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(w.file));

    // With the blocking file gone, the next report creates the folder by itself; SetFolder need
    // not be called again.
    std::filesystem::remove(data.path() / "crash");
    const std::filesystem::path later = reports.Write(Numbered(1)).file;
    reports.Flush();
    EXPECT_TRUE(std::filesystem::exists(later));
}

TEST_F(CrashReportFiles, ASlowWriteNeverHoldsUpTheGame) {
    Gate gate;
    // The writer stops at the gate inside its first file, so anything that waits for the disk
    // waits until the gate opens.
    CrashReports held([this] { return now; },
                      [&](const std::filesystem::path& file, const std::string& text) {
                          gate.Pass();
                          return zohost::WriteAtomic(file, text);
                      });
    held.SetFolder(data.path());
    std::vector<std::filesystem::path> files;
    // Set after the last change to files, so once the test has seen it true it can read that
    // vector without a lock.
    std::atomic<bool> returned{false};
    // The game's thread; a fault would leave it waiting for the gate, so it is only waited for
    // a while.
    std::jthread game([&] {
        for (std::size_t i = 0; i < 3; ++i)
            files.push_back(held.Write(Numbered(i)).file);
        // A repeat of a report whose file is still held back: it must be counted without waiting,
        // and it adds no fourth file.
        held.Write(Numbered(0));
        returned = true;
    });
    // Opened before the game's thread is joined, whatever the checks found.
    struct OpenAtEnd {
        Gate& gate;
        ~OpenAtEnd() { gate.Open(); }
    } openAtEnd{gate};
    ASSERT_TRUE(sdk_test::WaitFor([&] { return returned.load(); })) << "Write waited for the disk";
    EXPECT_TRUE(Files().empty()) << "the writer is held at the first file";
    // Must come before Flush, which waits for the writer and would never return with the gate
    // closed.
    gate.Open();
    held.Flush();
    EXPECT_EQ(Files(), files);
}

} // namespace
