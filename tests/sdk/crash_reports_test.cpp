// libzogame's crash report files on their own, with a clock the test moves: a burst of one
// report is counted, and a fatal signal's report outlives ordinary ones.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/settings.h"
#include "sdk/host/zogame/crash_reports.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using zohost::CrashReport;
using zohost::CrashReports;

// The reports object reads the clock through a lambda on this fixture, so a test moves time by
// assigning now before its next Write. It is declared last and thus destroyed before the clock and
// folder it uses.
class CrashReportFiles : public ::testing::Test {
protected:
    CrashReportFiles() : reports([this] { return now; }) { reports.SetFolder(data.path()); }

    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(data.path() / "crash"))
            files.push_back(e.path());
        // Directory iteration has no defined order, so the paths are sorted to give a stable list.
        std::sort(files.begin(), files.end());
        return files;
    }
    // Parsing is told not to throw: malformed text gives a discarded value, and the check on its
    // fields fails instead.
    static json Read(const std::filesystem::path& file) {
        std::string text;
        engine::ReadFile(file, text);
        return json::parse(text, nullptr, false);
    }

    testing_support::TempDir data;
    std::chrono::steady_clock::time_point now{};
    CrashReports reports;
};

const CrashReport kError{4, "HostError", "PanelMain is not find", "A.B ()\n", false};
const CrashReport kSignal{4, "SIGSEGV", "stopped by a fatal signal", "fatal signal 11 (SIGSEGV)\n", false};

TEST_F(CrashReportFiles, IdenticalReportsWithinAMinuteAreCountedInTheFirstFile) {
    struct Case {
        std::chrono::seconds after; // since the first report
        bool counted;
    };
    const CrashReports::Written first = reports.Write(kError);
    ASSERT_FALSE(first.file.empty());
    for (const Case& c : {Case{std::chrono::seconds(0), true}, Case{std::chrono::seconds(30), true},
                          Case{std::chrono::seconds(59), true}}) {
        // Offsets count from the first report, not from the previous repeat, because the repeat
        // window starts there.
        now = std::chrono::steady_clock::time_point{} + c.after;
        const CrashReports::Written w = reports.Write(kError);
        EXPECT_EQ(w.counted, c.counted) << c.after.count() << " s";
        EXPECT_EQ(w.file, first.file);
    }
    // One changed character in the message is enough to make it a separate report.
    CrashReport other = kError;
    other.message += "!";
    EXPECT_FALSE(reports.Write(other).counted) << "a different report is written";
    ASSERT_EQ(Files().size(), 2u);
    EXPECT_FALSE(Read(first.file).contains("repeats")) << "counted, not rewritten, within the minute";

    // The minute over: the count goes into the first file and the next one is a new report.
    now = std::chrono::steady_clock::time_point{} + CrashReports::kRepeatWindow;
    // The last repeat came at 59 s, yet this one is new: repeats do not extend the window, and its
    // end is already outside it.
    const CrashReports::Written later = reports.Write(kError);
    EXPECT_FALSE(later.counted);
    EXPECT_NE(later.file, first.file);
    // The three repeats from the loop; the first occurrence is not included, so four reports were
    // made in total.
    EXPECT_EQ(Read(first.file)["repeats"], 3);
    EXPECT_EQ(Read(first.file)["message"], kError.message);

    reports.Write(kError);
    // Flush writes the pending count without waiting for the window to end.
    reports.Flush();
    EXPECT_EQ(Read(later.file)["repeats"], 1);
    EXPECT_EQ(Files().size(), 3u);
}

TEST_F(CrashReportFiles, AFatalSignalsReportIsNeverEvictedByOrdinaryOnes) {
    const std::filesystem::path signal = reports.Write(kSignal).file;
    ASSERT_FALSE(signal.empty());
    std::filesystem::path oldest;
    // The numbered messages keep these from being counted as repeats. With the signal's report
    // kKeep + 6 files are written, so six ordinary ones have to go.
    for (std::size_t i = 0; i < CrashReports::kKeep + 5; ++i) {
        CrashReport r = kError;
        r.message += " " + std::to_string(i);
        const std::filesystem::path file = reports.Write(r).file;
        if (i == 0) oldest = file;
    }
    const auto files = Files();
    EXPECT_EQ(files.size(), CrashReports::kKeep);
    EXPECT_TRUE(std::filesystem::exists(signal));
    EXPECT_FALSE(std::filesystem::exists(oldest)) << "the oldest ordinary report goes instead";
    EXPECT_EQ(Read(signal)["type"], "SIGSEGV");
}

} // namespace
