// The run recording's format: what is written reads back the same, frames with nothing cost
// next to nothing, and a file that is not a whole recording of this game is refused, saying why.
#include <gtest/gtest.h>

#include "app/recording_file.h"

using engine::InputEvent;

namespace {

const char* const kVersion = "1.2.3";

// With a step the header describes a run at a fixed step and carries optional members too; without
// one it describes a window's run in real time and leaves them unset. Comparing whole headers
// after a round trip thus covers members that are there and members that are not.
RecordingHeader Header(std::optional<double> step) {
    RecordingHeader h;
    h.game = kVersion;
    // The largest 64-bit value, 2^64 - 1: a reader going through a double or a signed integer
    // would not give it back.
    h.seed = 18446744073709551615ull;
    h.language = "en";
    h.channel = "oppo";
    h.step = step;
    h.screenWidth = 720;
    h.screenHeight = 1498;
    h.date = 20270101;
    h.window = !step;
    if (step) {
        h.level = 1;
        h.dealSeed = 42;
        h.deliberateFault = "null-at-third-landing";
        // Kept as text, whatever it holds: a player's file may be broken.
        h.saves = {{"settings.json", "{\n  \"CurLevel\": 1\n}\n"},
                   {"rankings.json", "not JSON \"at\" all\n"}};
    }
    return h;
}

// Settle or End has to come before this, because the writer holds back its latest frames until
// then.
std::string Text(RecordingWriter& w) {
    return w.headerLine() + w.Take();
}

bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.button == b.button && a.fingerId == b.fingerId &&
           a.position == b.position && a.text == b.text;
}

// The frames one by one, a counted run of them unrolled.
std::vector<RecordedFrame> Unrolled(const Recording& r) {
    // Equal frames may be folded into one entry with a count. A `repeat` of 3 becomes three frames
    // here, so that an index means the same frame in what was written and what was read.
    std::vector<RecordedFrame> frames;
    for (const RecordedFrame& f : r.frames)
        for (long long i = 0; i < f.repeat; ++i)
            frames.push_back(f);
    return frames;
}

struct StepCase {
    const char* name;
    std::optional<double> step;
};

// Each test runs at two fixed steps and once in real time, where the header gives no step and the
// lines have to hold the frames' own.
class RecordingRoundTrip : public ::testing::TestWithParam<StepCase> {};

TEST_P(RecordingRoundTrip, EveryFrameReadsBackAsItWasReceived) {
    const std::optional<double> step = GetParam().step;
    const double fixed = step.value_or(1.0 / 60.0);
    // Runs of idle frames have to end at the right place: the idle frame of 0.25 s must not join
    // one at the usual step. In real time 1/60 s is no whole number of microseconds (16666.67),
    // yet it has to read back exactly. The typed text brings quotes, a line break and characters
    // beyond ASCII.
    std::vector<RecordedFrame> frames = {
        {fixed, {}, {}},
        {fixed, {InputEvent::PointerDown({540.25f, 1251.7289f}, 0, 0)}, {}},
        {0.016683, {InputEvent::PointerMove({1.0f / 3.0f, 2.0f}, 1)}, std::pair(800, 1600)},
        {fixed, {}, {}},
        {fixed, {}, {}},
        {1.0 / 3.0, {InputEvent::PointerUp({540.25f, 1251.7289f}, 2, 3)}, {}},
        {fixed, {InputEvent::KeyDown("Escape"), InputEvent::KeyHeld("E"), InputEvent::KeyUp("Q")}, {}},
        {0.25, {}, {}},
        {fixed, {InputEvent::Typed("第二关 \"x\"\n")}, {}},
        {fixed, {}, {}},
    };
    RecordingWriter w(Header(step));
    for (const RecordedFrame& f : frames)
        w.Frame(f);
    w.End("00ff00ff00ff00ff");
    std::string error;
    const std::optional<Recording> r = ParseRecording(Text(w), kVersion, &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->header, Header(step));
    EXPECT_EQ(r->digest, "00ff00ff00ff00ff");
    EXPECT_EQ(r->frameCount, static_cast<long long>(frames.size()));
    const std::vector<RecordedFrame> read = Unrolled(*r);
    ASSERT_EQ(read.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(read[i].delta, frames[i].delta);
        EXPECT_EQ(read[i].screen, frames[i].screen);
        ASSERT_EQ(read[i].events.size(), frames[i].events.size());
        for (std::size_t e = 0; e < frames[i].events.size(); ++e)
            EXPECT_TRUE(SameEvent(read[i].events[e], frames[i].events[e])) << "event " << e;
    }
}

TEST_P(RecordingRoundTrip, AnHourWithNothingInItTakesAFewBytesAFrameAtMost) {
    const std::optional<double> step = GetParam().step;
    RecordingWriter w(Header(step));
    const long long frames = 60 * 3600;
    std::vector<double> steps;
    // In real time the steps run from 16600 to 16800 microseconds: frame 0 takes 16600, and frame
    // 1 takes 16600 + 7919 % 201 = 16680.
    for (long long i = 0; i < frames; ++i) {
        // The window's steps are whole microseconds, never quite alike.
        steps.push_back(step.value_or(static_cast<double>(16600 + (i * 7919) % 201) / 1e6));
        w.Frame({steps.back(), {}, {}});
        // The first write holds frame 0 alone, the later ones 60 frames each, and the Settle after
        // the loop writes the remaining 59.
        if (i % 60 == 0) w.Settle(); // written down every second
    }
    w.Settle();
    // The line {"idle":60} with its line break is 12 bytes, so 16 bytes a second and 200 over
    // leave room for the header. In real time a five-digit step and its comma would take 6 bytes,
    // so a limit of 5 needs shorter numbers: after a line's first step come differences, such as
    // 16600,80,80,-121.
    const std::string text = Text(w);
    // At a fixed step a second of nothing is one short line; at real time its steps' digits.
    EXPECT_LT(text.size(), static_cast<std::size_t>(step ? 16 * 3600 + 200 : 5 * frames)) << text.size();
    std::string error;
    const std::optional<Recording> r = ParseRecording(text, kVersion, &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->frameCount, frames);
    EXPECT_FALSE(r->digest) << "a run that did not end has no digest";
    std::vector<double> read;
    for (const RecordedFrame& f : Unrolled(*r))
        read.push_back(f.delta);
    EXPECT_EQ(read, steps);
}

// A pointer sweeping to each item and tapping it, with frames of nothing between: the
// window's common frames, a few bytes each, read back exactly wherever the writes fall.
TEST_P(RecordingRoundTrip, MovesTapsAndIdleFramesInterleavedReadBackExactly) {
    const std::optional<double> step = GetParam().step;
    long long n = 0;
    // Called once for each frame, as every call moves on to another step. At a fixed step, frames
    // 50, 147, 244 and so on take 0.02 s instead. In real time frame 1 takes 16667 + 7919 % 301 -
    // 150 = 16610 microseconds.
    auto next = [&] {
        ++n;
        // The window's steps jitter, in whole microseconds; a fixed step is now and then another.
        if (step) return n % 97 == 50 ? 0.02 : *step;
        return static_cast<double>(16667 + (n * 7919) % 301 - 150) / 1e6;
    };
    std::vector<RecordedFrame> frames, expected;
    // `events` is what the writer receives and `kept` what should read back. They share one delta,
    // taken once, so that both lists stay in step.
    auto add = [&](std::vector<InputEvent> events, std::vector<InputEvent> kept,
                   std::optional<std::pair<int, int>> screen = {}) {
        const double delta = next();
        frames.push_back({delta, std::move(events), screen});
        expected.push_back({delta, std::move(kept), screen});
    };
    glm::vec2 at(540.0f, 1200.0f);
    for (int tap = 0; tap < 20; ++tap) {
        const glm::vec2 to(100 + (tap * 337) % 880, 300 + (tap * 613) % 1500);
        for (int k = 1; k <= 24; ++k) {
            // Rounding to whole pixels lets these moves go into the short lines, which hold no
            // fractions. In the first sweep, from (540, 1200) to (100, 300), k = 12 gives (320,
            // 750) and k = 24 lands on the target itself.
            const InputEvent move = InputEvent::PointerMove(glm::round(at + (to - at) * (k / 24.0f)), 0);
            add({move}, {move});
        }
        // Moves that the short lines do not hold, between those they do.
        const InputEvent half = InputEvent::PointerMove(to + glm::vec2(0.5f, 0.0f), 0),
                         other = InputEvent::PointerMove(to, 1), mouse = InputEvent::PointerMove(to, 0);
        if (tap == 3) add({half}, {half});
        if (tap == 5) add({other}, {other});
        if (tap == 7) add({other, mouse}, {other, mouse});
        if (tap == 9) add({mouse}, {mouse}, std::pair(800, 1600));
        if (tap == 11) add({half, mouse}, {mouse}); // the later move alone: a short line again
        at = to;
        add({InputEvent::PointerDown(to, 0, 0)}, {InputEvent::PointerDown(to, 0, 0)});
        add({InputEvent::PointerUp(to, 0, 0)}, {InputEvent::PointerUp(to, 0, 0)});
        for (int k = 0; k < tap % 4; ++k)
            add({}, {});
    }
    RecordingWriter w(Header(step));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        w.Frame(frames[i]);
        // A write every 13 frames falls inside the sweeps of 24 moves, so lines of moves are cut
        // and begun anew. Unsettled has to show what would be written without changing the writer,
        // or the text after Settle would differ.
        if (i % 13 == 0) {
            // What a crash would write now is what the next write puts down.
            const std::string unsettled = w.text() + w.Unsettled();
            w.Settle();
            EXPECT_EQ(w.text(), unsettled);
        }
    }
    w.End("ab");
    // There are 555 frames here (20 taps of 26 frames, 30 idle ones and 5 extras), so the limit is
    // 8880 bytes, and the header and the taps have to fit in it as well.
    const std::string text = Text(w);
    // As lines of their own the moves took some 30 to 40 bytes a frame.
    EXPECT_LT(text.size(), 16 * frames.size()) << text;
    std::string error;
    const std::optional<Recording> r = ParseRecording(text, kVersion, &error);
    ASSERT_TRUE(r) << error;
    const std::vector<RecordedFrame> read = Unrolled(*r);
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(read[i].delta, expected[i].delta);
        EXPECT_EQ(read[i].screen, expected[i].screen);
        ASSERT_EQ(read[i].events.size(), expected[i].events.size());
        for (std::size_t e = 0; e < expected[i].events.size(); ++e)
            EXPECT_TRUE(SameEvent(read[i].events[e], expected[i].events[e])) << "event " << e;
    }
}

// 1/64 s is exact in binary and 1/60 s is not, so both sorts of fixed step are covered.
INSTANTIATE_TEST_SUITE_P(Steps, RecordingRoundTrip,
                         ::testing::Values(StepCase{"Sixtieth", 1.0 / 60.0},
                                           StepCase{"SixtyFourth", 1.0 / 64.0},
                                           StepCase{"RealTime", std::nullopt}),
                         [](const ::testing::TestParamInfo<StepCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(RecordingFile, MovesThatALaterMoveOfTheirFingerOverridesAreLeftOutAndChangeNothing) {
    // Finger 0's move to (13, 14) stays because finger 1's move comes right after it, while (11.5,
    // 12) and (15, 16) are each followed directly by a newer move of finger 0. Six events thus
    // become four.
    const std::vector<InputEvent> received = {
        InputEvent::PointerDown({10.0f, 10.0f}, 0, 0), InputEvent::PointerMove({11.5f, 12.0f}, 0),
        InputEvent::PointerMove({13.0f, 14.0f}, 0),    InputEvent::PointerMove({50.0f, 60.0f}, 1),
        InputEvent::PointerMove({15.0f, 16.0f}, 0),    InputEvent::PointerMove({17.0f, 18.0f}, 0)};
    RecordingWriter w(Header(1.0 / 64.0));
    w.Frame({1.0 / 64.0, received, {}});
    w.Settle();
    std::string error;
    const std::optional<Recording> r = ParseRecording(Text(w), kVersion, &error);
    ASSERT_TRUE(r) << error;
    ASSERT_EQ(r->frames.size(), 1u);
    EXPECT_EQ(r->frames[0].events.size(), 4u) << "the moves at (11.5, 12) and (15, 16) are left out";

    // Each list of events leaves the frame's input the same.
    engine::Input asReceived, asRead;
    for (const InputEvent& e : received)
        asReceived.Queue(e);
    for (const InputEvent& e : r->frames[0].events)
        asRead.Queue(e);
    asReceived.BeginFrame();
    asRead.BeginFrame();
    EXPECT_EQ(asRead.mousePosition(), asReceived.mousePosition());
    ASSERT_EQ(asRead.touchCount(), asReceived.touchCount());
    // Touches are compared by index, so the fingers have to come in the same order too.
    for (int i = 0; i < asRead.touchCount(); ++i) {
        EXPECT_EQ(asRead.GetTouch(i).fingerId, asReceived.GetTouch(i).fingerId);
        EXPECT_EQ(asRead.GetTouch(i).position, asReceived.GetTouch(i).position);
        EXPECT_EQ(asRead.GetTouch(i).phase, asReceived.GetTouch(i).phase);
    }
    // Without this, two inputs that had both lost the press could still agree.
    EXPECT_TRUE(asRead.GetMouseButtonDown(0));
}

// `said` is a part of the expected message, enough to tell one reason from another; the wording
// around it may change without breaking the test.
struct BrokenCase {
    const char* name;
    std::string text; // "H" stands for a good header line
    std::string said;
};

class BrokenRecording : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenRecording, IsRefusedSayingWhy) {
    RecordingWriter w(Header(1.0 / 60.0));
    std::string text = GetParam().text;
    if (const auto at = text.find('H'); at == 0) text.replace(0, 1, w.headerLine());
    std::string error;
    EXPECT_FALSE(ParseRecording(text, kVersion, &error));
    EXPECT_NE(error.find(GetParam().said), std::string::npos) << error;
}

// It has no line break, so a case can cut off the last brace, add a member and then close the line
// itself. Its step is no number, so frames must bring their own: a plain "idle" count or "moves"
// list under it is refused.
const std::string kGoodHeader =
    R"({"format":2,"game":"1.2.3","seed":1,"language":"zh","channel":null,"ads":null,"step":"real time","screen":[1080,2248],"date":20270101,"window":true})";

// Numbers after a line's first frame are differences: idle_us [8000,-9000] makes a second step of
// -1000 microseconds, moves_us [100,1,1,-200,0,0] one of -100, and moves [16777215,0,1,0] an x of
// 16777216, which is 2^24 and just out of range. A moves_us frame takes three numbers, so the five
// in [16667,10,20,5,1] leave the second frame short.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRecording,
    ::testing::Values(
        BrokenCase{"Empty", "", "empty"},
        BrokenCase{"CutOffInALine", "H{\"ev\":[[\"pd\",1,", "line 2: the line is cut off"},
        BrokenCase{"NotJson", "H{\"idle\":3}\n<html>\n", "line 3: not a JSON object"},
        BrokenCase{"NotARecording", "{\"cmd\":\"step\"}\n", "not a recording"},
        BrokenCase{"AnotherFormat", "{\"format\":1,\"game\":\"1.2.3\"}\n",
                   "made in recording format 1; this game reads format 2"},
        BrokenCase{"AnotherGameVersion",
                   R"({"format":2,"game":"1.2.2"})"
                   "\n",
                   "version 1.2.2 of the game"},
        BrokenCase{"AHeaderWithoutItsStep",
                   R"({"format":2,"game":"1.2.3","seed":1,"language":"zh"})"
                   "\n",
                   "lacks one of"},
        BrokenCase{"AnUnknownEvent", "H{\"ev\":[[\"jump\",1]]}\n", "not an event"},
        BrokenCase{"AKeyWithoutAName", "H{\"ev\":[[\"kd\",\"Enter\"]]}\n", "not an event"},
        BrokenCase{"AnUnknownMember", "H{\"ev\":[],\"speed\":2}\n", "unknown member \"speed\""},
        BrokenCase{"ANegativeStep", "H{\"dt\":-0.5}\n", "\"dt\" must be seconds from 0"},
        BrokenCase{"TheEndCountingOtherFrames", "H{\"idle\":3}\n{\"end\":4,\"digest\":\"ab\"}\n",
                   "counts 4 frames, the file holds 3"},
        BrokenCase{"ALineAfterTheEnd", "H{\"end\":0,\"digest\":\"ab\"}\n{\"idle\":1}\n", "after the end"},
        BrokenCase{"RealTimeFramesWithoutTheirSteps", kGoodHeader + "\n{\"idle\":5}\n", "header's step"},
        BrokenCase{"AStepBelowNothing", kGoodHeader + "\n{\"idle_us\":[8000,-9000]}\n", "from 0"},
        BrokenCase{"MovesCutShortOfAFrame",
                   kGoodHeader + "\n{\"idle_us\":[9]}\n{\"moves_us\":[16667,10,20,5,1]}\n",
                   "line 3: \"moves_us\" lists"},
        BrokenCase{"AnEmptyMovesLine", "H{\"idle\":2}\n{\"moves\":[]}\n", "line 3: \"moves\" lists"},
        BrokenCase{"MovesToAFractionOfAPixel", "H{\"moves\":[10,20,0.5,1]}\n", "line 2: \"moves\" lists"},
        BrokenCase{"MovesWithAnotherMember", "H{\"moves\":[10,20],\"screen\":[5,5]}\n",
                   "line 2: \"moves\" lists"},
        BrokenCase{"MovesOfBothKindsInALine", "H{\"moves\":[10,20],\"moves_us\":[1,10,20]}\n",
                   "line 2: \"moves"},
        BrokenCase{"RealTimeMovesWithoutTheirSteps", kGoodHeader + "\n{\"moves\":[10,20]}\n",
                   "line 2: \"moves\" lists each frame's x, y at the header's step"},
        BrokenCase{"AMoveStepBelowNothing", kGoodHeader + "\n{\"moves_us\":[100,1,1,-200,0,0]}\n",
                   "line 2: \"moves_us\" lists each frame's step in microseconds and x, y: a step from 0"},
        BrokenCase{"AMovePastThePixelRange", "H{\"moves\":[16777215,0,1,0]}\n", "a pixel within 2^24"},
        BrokenCase{"AMovesLineAfterTheEnd", "H{\"end\":0,\"digest\":\"ab\"}\n{\"moves\":[1,2]}\n",
                   "line 3: a line after the end"},
        BrokenCase{"ALevelOutsideTheRun", kGoodHeader.substr(0, kGoodHeader.size() - 1) + ",\"level\":2}\n",
                   "the header's level must be"},
        BrokenCase{"AFaultTheGameDoesNotMake",
                   kGoodHeader.substr(0, kGoodHeader.size() - 1) + ",\"deliberateFault\":\"segv\"}\n",
                   "the header's deliberateFault must name a fault of the game: null-at-third-landing"},
        // A file handed over must not write outside the replay's data folder.
        BrokenCase{"ASaveElsewhere",
                   kGoodHeader.substr(0, kGoodHeader.size() - 1) +
                       ",\"saves\":{\"../settings.json\":\"{}\"}}\n",
                   "the header's saves must be the text of the game's saved files (settings.json, "},
        BrokenCase{"ASaveThatIsNoText",
                   kGoodHeader.substr(0, kGoodHeader.size() - 1) + ",\"saves\":{\"settings.json\":{}}}\n",
                   "the header's saves must be"}),
    [](const ::testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

} // namespace
