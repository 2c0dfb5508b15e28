// Makes a solution recording (taps at a fixed step, no pointer in between) into the run a
// person in the window would have made of it: real-time steps of whole microseconds around
// 1/60 s, up to JITTER of them either side, and the mouse moving to each tap along a curve, a
// move a frame, in the frames of nothing before it (up to 0.4 s of them). The frames stay as
// many and where they were: frames added before the taps, or steps that jitter, change how
// the heap settles, and the solution's taps then lose the level.
//
// Usage: human_like_run <solution recording> <out file> <game version> <jitter in microseconds>
// Writes the recording without its end line and prints its frame count.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/recording_file.h"

namespace {

constexpr int kSweepFrames = 24;

// The window's steps: whole microseconds, up to `jitter` either side of 1/60 s.
class Steps {
public:
    explicit Steps(long long jitter) : jitter_(jitter) {}
    double Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        const long long off =
            static_cast<long long>((state_ >> 33) % static_cast<unsigned long long>(2 * jitter_ + 1));
        return static_cast<double>(16667 + off - jitter_) / 1e6;
    }

private:
    long long jitter_;
    unsigned long long state_ = 1;
};

} // namespace

int main(int argc, char** argv) {
    const long long jitter = argc == 5 ? std::atoll(argv[4]) : -1;
    if (jitter < 0 || jitter > 10000) {
        std::fprintf(
            stderr,
            "usage: human_like_run <solution recording> <out file> <game version> <jitter in microseconds, "
            "to 10000>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<Recording> solution = ParseRecording(text.str(), argv[3], &error);
    if (!solution) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    RecordingHeader header = solution->header;
    header.step.reset();
    header.window = true;
    std::vector<RecordedFrame> frames;
    Steps steps(jitter);
    for (const RecordedFrame& f : solution->frames)
        for (long long i = 0; i < f.repeat; ++i)
            frames.push_back({steps.Next(), f.events, f.screen});
    glm::vec2 pointer(header.screenWidth / 2.0f, header.screenHeight / 2.0f);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::vector<engine::InputEvent>& events = frames[i].events;
        if (events.empty() || events.front().kind != engine::InputEvent::Kind::PointerDown) continue;
        // The frames of nothing just before the tap, the hand on its way.
        std::size_t from = i;
        while (from > 0 && i - from < kSweepFrames && frames[from - 1].events.empty() &&
               !frames[from - 1].screen)
            --from;
        const glm::vec2 to = events.front().position, along = to - pointer;
        const glm::vec2 across = glm::vec2(-along.y, along.x) * 0.15f;
        for (std::size_t k = from; k < i; ++k) {
            // Eased along a bow, so the moves are uneven as a hand's are.
            const float t = static_cast<float>(k - from + 1) / static_cast<float>(i - from);
            const float eased = t * t * (3.0f - 2.0f * t);
            const glm::vec2 at = pointer + along * eased + across * std::sin(3.14159265f * t);
            frames[k].events = {engine::InputEvent::PointerMove(glm::round(at), 0)};
        }
        pointer = to;
    }
    RecordingWriter w(header);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        w.Frame(frames[i]);
        // The recorder writes its lines down every half second, each starting afresh.
        if (i % 30 == 29) w.Settle();
    }
    w.Settle();
    std::ofstream out(argv[2], std::ios::binary);
    out << w.headerLine() << w.Take();
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%lld\n", w.frames());
    return 0;
}
