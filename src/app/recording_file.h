#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/screen.h"

// A run written down as the game received it, one JSON object a line: a header, then the
// frames. Frames that received nothing are counted, not written one by one.
inline constexpr int kRecordingFormat = 2;

// The data folder's saved files that a run starts from, which its header may carry: the game's
// settings and wallet, the reward state, the SDK host's rankings and settings.
inline constexpr std::array<std::string_view, 4> kRecordedSaves = {"settings.json", "HB_Data_1.0.json",
                                                                   "rankings.json", "sdk-host.json"};
// What one of them may hold in a recording.
inline constexpr std::size_t kMaxRecordedSaveBytes = 1u << 20;

struct RecordingHeader {
    std::string game; // the game's version
    std::uint64_t seed = 0;
    std::string language;               // "zh" or "en"
    std::optional<std::string> channel; // as given; absent: the data folder's
    std::optional<std::string> ads;
    std::optional<double> step; // every frame's step unless it says otherwise; absent: real time
    int screenWidth = 1080;
    int screenHeight = 2248;
    int date = 0;                          // the local calendar's day at the start, yyyymmdd
    bool window = false;                   // the device SDK showed its screens (adverts, the exit dialog)
    std::optional<int> level;              // --level: today's run started at this level
    std::optional<std::uint64_t> dealSeed; // --deal-seed: the heaps' own seed
    std::optional<std::string> deliberateFault; // --deliberate-fault: the crash the run makes on purpose
    // The saved files the run started from, as (name, text), in kRecordedSaves' order; none
    // for a run from a fresh data folder.
    std::vector<std::pair<std::string, std::string>> saves;
    bool operator==(const RecordingHeader&) const = default;
};

struct RecordedFrame {
    double delta = 0.0;
    std::vector<engine::InputEvent> events;
    std::optional<std::pair<int, int>> screen; // the screen's new size, where it changed
    // Frames with nothing in them come read back as one, this many times.
    long long repeat = 1;
};

// The frame the game is about to run as a recording keeps it: the screen's size only where it
// changed from `lastScreen`, which then follows it.
RecordedFrame FrameToRecord(double delta, const std::vector<engine::InputEvent>& queued,
                            const engine::Screen& screen, std::pair<int, int>& lastScreen);

// Builds the text a frame at a time. Frames with nothing but the header's step (or, at real
// time, a step of whole microseconds) wait in a count that the next written line carries; so
// do frames whose one event is a move of finger 0 to a whole pixel (the mouse moving, a finger
// sliding), as changes from the frame before.
class RecordingWriter {
public:
    explicit RecordingWriter(const RecordingHeader& header);
    // The first line of every file the run is written to.
    const std::string& headerLine() const { return headerLine_; }
    void Frame(const RecordedFrame& frame);
    // Puts the frames still counted in the text; then text() holds every frame so far.
    void Settle();
    // The text not yet taken, and the lines that Settle would add to it now.
    const std::string& text() const { return text_; }
    std::string Unsettled() const;
    // The last line: how many frames the run had and the digest of its end.
    void End(const std::string& digest);
    // The text not yet taken, which is then forgotten.
    std::string Take();
    long long frames() const { return frames_; }

private:
    void Line(const std::string& line);
    // The kind of frames that wait to be written, one line for a run of them.
    enum class Run { None, Idle, IdleMicros, Moves, MovesMicros };
    void Join(Run run);
    RecordingHeader header_;
    std::string headerLine_;
    std::string text_;
    long long frames_ = 0;
    Run run_ = Run::None;
    long long idle_ = 0;                // frames with nothing at the header's step
    std::vector<long long> idleMicros_; // at real time, their steps
    std::vector<long long> moves_;      // per frame its step in microseconds (at real time), x, y
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    long long frameCount = 0;
    std::optional<std::string> digest; // absent when the run did not get to its end
};

// The recording in `text`, or nullopt with what is wrong: another format or game version, a
// line that is not one of the format's or is cut off.
std::optional<Recording> ParseRecording(const std::string& text, const std::string& gameVersion,
                                        std::string* error);
