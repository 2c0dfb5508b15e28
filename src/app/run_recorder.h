#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/recording_file.h"
#include "engine/frame_tap.h"

// Writes the run down as the game receives it, into each of its files, at least every half
// second and at the end, so that a run that is killed leaves all but its last half second. A
// run that crashes on the game's thread leaves every frame up to the crash: what is not in the
// files yet is kept, frame by frame, for the fatal signal's handler to write out.
class RunRecorder : public engine::FrameTap {
public:
    explicit RunRecorder(const RecordingHeader& header);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Starts writing to `file`, replacing what it held; false with the reason.
    bool AddFile(const std::filesystem::path& file, std::string* error);
    void BeforeFrame(double& delta, std::vector<engine::InputEvent>& queued, engine::Screen& screen) override;
    void AfterFrame(engine::Engine&) override;
    // The end line, with the digest of the run's last state; then the files are closed.
    void Finish(const std::string& digest);

private:
    void Flush();
    // Hands what a flush would write now to the fatal signal's handler.
    void KeepTail();
    void Close();

    RecordingWriter writer_;
    struct Sink {
        std::filesystem::path file;
        int fd = -1;
    };
    std::vector<Sink> sinks_;
    void Write(Sink& sink, const std::string& text);
    std::pair<int, int> screen_;
    std::chrono::steady_clock::time_point flushed_;
};
