// The run recording's format: what is written reads back the same, frames with nothing cost
// next to nothing, and a file that is not a whole recording of this game is refused, saying why.
#include <gtest/gtest.h>

#include "app/recording_file.h"

using engine::InputEvent;

namespace {

const char* const kVersion = "1.2.3";

RecordingHeader Header(std::optional<double> step) {
    RecordingHeader h;
    h.game = kVersion;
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

std::string Text(RecordingWriter& w) {
    return w.headerLine() + w.Take();
}

bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.button == b.button && a.fingerId == b.fingerId &&
           a.position == b.position && a.text == b.text;
}

// The frames one by one, a counted run of them unrolled.
std::vector<RecordedFrame> Unrolled(const Recording& r) {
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

class RecordingRoundTrip : public ::testing::TestWithParam<StepCase> {};

TEST_P(RecordingRoundTrip, EveryFrameReadsBackAsItWasReceived) {
    const std::optional<double> step = GetParam().step;
    const double fixed = step.value_or(1.0 / 60.0);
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
    for (long long i = 0; i < frames; ++i) {
        // The window's steps are whole microseconds, never quite alike.
        steps.push_back(step.value_or(static_cast<double>(16600 + (i * 7919) % 201) / 1e6));
        w.Frame({steps.back(), {}, {}});
        if (i % 60 == 0) w.Settle(); // written down every second
    }
    w.Settle();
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

INSTANTIATE_TEST_SUITE_P(Steps, RecordingRoundTrip,
                         ::testing::Values(StepCase{"Sixtieth", 1.0 / 60.0},
                                           StepCase{"SixtyFourth", 1.0 / 64.0},
                                           StepCase{"RealTime", std::nullopt}),
                         [](const ::testing::TestParamInfo<StepCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(RecordingFile, MovesThatALaterMoveOfTheirFingerOverridesAreLeftOutAndChangeNothing) {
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
    for (int i = 0; i < asRead.touchCount(); ++i) {
        EXPECT_EQ(asRead.GetTouch(i).fingerId, asReceived.GetTouch(i).fingerId);
        EXPECT_EQ(asRead.GetTouch(i).position, asReceived.GetTouch(i).position);
        EXPECT_EQ(asRead.GetTouch(i).phase, asReceived.GetTouch(i).phase);
    }
    EXPECT_TRUE(asRead.GetMouseButtonDown(0));
}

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

const std::string kGoodHeader =
    R"({"format":1,"game":"1.2.3","seed":1,"language":"zh","channel":null,"ads":null,"step":"real time","screen":[1080,2248],"date":20270101,"window":true})";

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRecording,
    ::testing::Values(
        BrokenCase{"Empty", "", "empty"},
        BrokenCase{"CutOffInALine", "H{\"ev\":[[\"pd\",1,", "line 2: the line is cut off"},
        BrokenCase{"NotJson", "H{\"idle\":3}\n<html>\n", "line 3: not a JSON object"},
        BrokenCase{"NotARecording", "{\"cmd\":\"step\"}\n", "not a recording"},
        BrokenCase{"AnotherFormat", "{\"format\":2,\"game\":\"1.2.3\"}\n",
                   "format 2; this game reads format 1"},
        BrokenCase{"AnotherGameVersion",
                   R"({"format":1,"game":"1.2.2"})"
                   "\n",
                   "version 1.2.2 of the game"},
        BrokenCase{"AHeaderWithoutItsStep",
                   R"({"format":1,"game":"1.2.3","seed":1,"language":"zh"})"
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
