// A run that crashes leaves its recording whole up to the crash, at a fixed step and at real
// time: every frame that reached the recorder, the one that crashed included, though none was
// flushed.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "app/recording_file.h"
#include "app/run_recorder.h"
#include "engine/file_io.h"
#include "sdk/fatal_signal_record.h"
#include "support/temp_dir.h"

using engine::InputEvent;
using testing_support::TempDir;

namespace {

// Crashes a recorder on purpose in a forked child and checks, in the parent, what is left on disk.
// The child installs the signal record, passes six frames to a RunRecorder and raises SIGSEGV; the
// parent waits, parses the file and compares it with the same frame list, which was built before
// the fork. The optional step chooses between a fixed step and real time, for the header and for
// the frame times alike.
struct TailCase {
    const char* name;
    std::optional<double> step; // none: real time
};
// GoogleTest finds this by the type's namespace and prints the name instead of raw bytes.
void PrintTo(const TailCase& c, std::ostream* os) {
    *os << c.name;
}

class CrashedRun : public ::testing::TestWithParam<TailCase> {};

TEST_P(CrashedRun, LeavesEveryFrameUpToTheCrash) {
    const std::optional<double> step = GetParam().step;
    // At real time the last frame takes 0.016401 instead of 0.016667, so the final check can tell
    // it from the frames before it.
    const double idle = step.value_or(0.016667);
    const std::vector<RecordedFrame> frames = {
        {idle, {}, {}},
        {idle, {}, {}},
        {idle, {InputEvent::PointerDown({540.0f, 1200.0f}, 0, 0)}, {}},
        {idle, {InputEvent::PointerUp({540.0f, 1200.0f}, 0, 0)}, {}},
        {idle, {}, {}},
        {step ? idle : 0.016401, {}, {}}, // the frame that crashes
    };
    TempDir dir;
    const std::filesystem::path file = dir.path() / "run.jsonl";
    RecordingHeader h;
    h.game = "1.2.3";
    h.language = "en";
    h.step = step;
    h.date = 20270101;
    const pid_t child = ::fork();
    if (child == 0) {
        FatalSignalRecord::Install(dir.path() / "crash" / "pending-signal.txt");
        RunRecorder recorder(h);
        // Exit status 3 is no signal, so the parent's assertion fails and prints it.
        if (!recorder.AddFile(file, nullptr)) ::_exit(3);
        for (const RecordedFrame& f : frames) {
            double delta = f.delta;
            std::vector<InputEvent> events = f.events;
            engine::Screen screen;
            recorder.BeforeFrame(delta, events, screen);
        }
        // The recorder is still alive here, so its destructor has not run and cannot have
        // completed the file.
        std::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;

    std::string text, error;
    ASSERT_TRUE(engine::ReadFile(file, text));
    const std::optional<Recording> r = ParseRecording(text, "1.2.3", &error);
    ASSERT_TRUE(r) << error << "\n" << text;
    EXPECT_FALSE(r->digest);
    EXPECT_EQ(r->frameCount, static_cast<long long>(frames.size())) << text;
    ASSERT_FALSE(r->frames.empty());
    EXPECT_EQ(r->frames.back().delta, frames.back().delta) << text;
}

INSTANTIATE_TEST_SUITE_P(Steps, CrashedRun,
                         ::testing::Values(TailCase{"AtASixtiethOfASecond", 1.0 / 60.0},
                                           TailCase{"AtASixtyFourth", 1.0 / 64.0},
                                           TailCase{"AtRealTime", std::nullopt}),
                         [](const ::testing::TestParamInfo<TailCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
