/*
 * Passes each frame to writer_ before it runs and copies the text not yet flushed to
 * recording_tail, where the fatal signal's handler finds it. Flush moves that text into every open
 * sink and empties the tail, so a frame is either in the files or in the tail.
 */
#include "app/run_recorder.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/recording_tail.h"
#include "engine/log.h"
#include "sdk/fatal_signal_record.h"

RunRecorder::RunRecorder(const RecordingHeader& header)
    : writer_(header), screen_(header.screenWidth, header.screenHeight),
      flushed_(std::chrono::steady_clock::now()) {
    FatalSignalRecord::SetLastWrites(&recording_tail::WriteOut);
}

// Without Finish the files get their last frames but no end line. After Finish the sinks are
// closed, so this flush writes nothing.
RunRecorder::~RunRecorder() {
    Flush();
    Close();
    FatalSignalRecord::SetLastWrites(nullptr);
}

// Only the header is written here; a file added after frames were flushed lacks those frames.
bool RunRecorder::AddFile(const std::filesystem::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    sinks_.push_back({file, fd});
    // The header is there from the start, in every file.
    Write(sinks_.back(), writer_.headerLine());
    KeepTail();
    return true;
}

void RunRecorder::BeforeFrame(double& delta, std::vector<engine::InputEvent>& queued,
                              engine::Screen& screen) {
    writer_.Frame(FrameToRecord(delta, queued, screen, screen_));
    // Before the frame runs: a crash in it leaves the frame in the files.
    KeepTail();
}

void RunRecorder::AfterFrame(engine::Engine&) {
    // Checked once a frame, so with 200 ms frames the flush comes at 600 ms.
    if (std::chrono::steady_clock::now() - flushed_ >= std::chrono::milliseconds(500)) Flush();
}

void RunRecorder::Finish(const std::string& digest) {
    writer_.End(digest);
    Flush();
    Close();
}

void RunRecorder::Flush() {
    flushed_ = std::chrono::steady_clock::now();
    // Counted frames must become text first, or Take would leave them behind.
    writer_.Settle();
    // Taken now: a crash while it is written must not write it once more.
    recording_tail::Set({});
    const std::string text = writer_.Take();
    for (Sink& s : sinks_)
        Write(s, text);
    KeepTail();
}

void RunRecorder::KeepTail() {
    std::array<int, recording_tail::kFiles> fds;
    fds.fill(-1);
    // Slots left at -1 are skipped by the handler, as are sinks that failed. Sinks past the first
    // kFiles get no tail.
    for (std::size_t i = 0; i < sinks_.size() && i < fds.size(); ++i)
        fds[i] = sinks_[i].fd;
    recording_tail::SetFiles(fds);
    // A tail over kCapacity is flushed at once; Flush calls back here with the text taken, so the
    // second Set fits.
    if (!recording_tail::Set(writer_.text(), writer_.Unsettled())) Flush();
}

// A short write goes on from where it stopped: 4 of 10 bytes written, the next starts at byte 4. A
// failure closes this sink alone, and the others keep recording.
void RunRecorder::Write(Sink& s, const std::string& text) {
    for (std::size_t at = 0; s.fd >= 0 && at < text.size();) {
        const ssize_t n = ::write(s.fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            engine::log().Warning("the run's recording " + s.file.string() +
                                  " stops here: " + std::strerror(errno));
            ::close(s.fd);
            s.fd = -1;
            return;
        }
        at += static_cast<std::size_t>(n);
    }
}

// The tail forgets the descriptors before they are closed, so the handler cannot write to a number
// that has been reused.
void RunRecorder::Close() {
    recording_tail::SetFiles({});
    recording_tail::Set({});
    for (Sink& s : sinks_)
        if (s.fd >= 0) {
            ::close(s.fd);
            s.fd = -1;
        }
}
