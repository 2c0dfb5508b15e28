// The monkey's own parts that need no game: the replay lines and the shrinking.

#include <gtest/gtest.h>

#include "monkey/action.h"
#include "monkey/replay_file.h"
#include "monkey/shrink.h"

namespace monkey {
namespace {

// The cases are those a line format easily loses: a zero, a negative coordinate, a space inside a
// path, and a typed text with spaces at both ends, quotes, a backslash and characters outside
// ASCII.
TEST(MonkeyAction, EveryKindReadsBackFromItsLine) {
    const Action cases[] = {Action::Wait(0),
                            Action::Wait(240),
                            Action::TapItem(12),
                            Action::Tap(-3, 2248),
                            Action::Click("Main/Canvas/Normal/PanelHall/panel/Start"),
                            Action::Click("a b/c[1]"),
                            Action::Key("Escape"),
                            Action::Type("  你好 \"x\" \\ {} "),
                            Action::NewDay(),
                            Action::Relaunch()};
    for (const Action& a : cases) {
        const std::string line = ToLine(a);
        std::string error;
        const std::optional<Action> back = ParseAction(line, &error);
        // Asserted, not expected, because the next line reads the action and there would be none.
        ASSERT_TRUE(back) << line << ": " << error;
        EXPECT_EQ(*back, a) << line;
    }
}

// Covers an empty line, a misspelt word, a missing or negative number, letters after a number, a
// number too large for an int, and words after an action that takes none.
TEST(MonkeyAction, ALineThatSaysNoActionIsRefusedWithItsReason) {
    const char* const cases[] = {
        "",      "wiat 3",  "wait",  "wait -1", "wait 3x", "wait 99999999999", "tap-item",  "tap-item -2",
        "tap 1", "tap 1 y", "click", "key",     "type",    "newday now",       "relaunch 2"};
    for (const char* line : cases) {
        std::string error;
        EXPECT_FALSE(ParseAction(line, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(MonkeyReplay, AFileReadsBackWithItsSetupAndActions) {
    Replay r;
    r.setup = GameSetup{77, 64, "oppoAd", "none"};
    r.actions = {Action::Wait(3), Action::Click("Main/x"), Action::Type("a\tb")};
    // The comment holds a line break, so its second line must be marked as a comment too, or
    // reading the text back would take it for an action.
    const std::string text = FormatReplay(r, {"found by the monkey\nsecond line"});
    EXPECT_EQ(text.substr(0, 2), "# ");
    std::string error;
    const std::optional<Replay> back = ParseReplay(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->setup, r.setup);
    EXPECT_EQ(back->actions, r.actions);
}

TEST(MonkeyReplay, ABadSetupOrActionNamesItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait 3\n", "line 1"},
        {"# c\ngame seed=x\n", "line 2"},
        {"game step=1/0\n", "line 1"},
        {"game ads=maybe\n", "line 1"},
        {"game seed=1\nwait 1\nbogus\n", "line 3"},
        {"# only comments\n", "no setup"},
    };
    for (const auto& [text, where] : cases) {
        std::string error;
        EXPECT_FALSE(ParseReplay(text, &error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << text << " -> " << error;
    }
}

// Waits join only when nothing stands between them: 0, 3 and 4 become 7, while the last 2 stays
// behind the relaunch. The zero between the key and the relaunch goes without a trace.
TEST(MonkeyShrink, AdjacentWaitsMergeAndEmptyOnesGo) {
    const std::vector<Action> in = {Action::Wait(0),       Action::Wait(3), Action::Wait(4),
                                    Action::Key("Escape"), Action::Wait(0), Action::Relaunch(),
                                    Action::Wait(2)};
    const std::vector<Action> out = {Action::Wait(7), Action::Key("Escape"), Action::Relaunch(),
                                     Action::Wait(2)};
    EXPECT_EQ(MergeWaits(in), out);
}

// A stand-in for a game: it fails when a click on "B" comes at least 30 frames after a key
// press of "A" (the frames counted as a game would run them), at that click.
std::optional<Trace> FailsOnLateB(const std::vector<Action>& actions) {
    // The trace ends at the click that fails, so whatever follows is already cut off. An action's
    // cost is added before the test, which makes the click's own two frames count, and a later
    // press of "A" starts the count again.
    Trace t;
    long long now = 0, pressedAt = -1;
    for (const Action& a : actions) {
        const long long cost = a.kind == Action::Kind::Wait ? a.frames : 2;
        t.actions.push_back(a);
        t.costs.push_back(cost);
        now += cost;
        if (a == Action::Key("A")) pressedAt = now;
        if (a == Action::Click("B") && pressedAt >= 0 && now - pressedAt >= 30) return t;
    }
    return std::nullopt;
}

// The noise between key and click runs 195 frames, 80 of taps and 115 of waits, yet no single wait
// in it is longer than 6. Shrink has to drop the taps and still keep enough waiting.
TEST(MonkeyShrink, AFailingListShrinksToWhatTheFailureNeedsWithTheShortestWait) {
    std::vector<Action> noise;
    for (int i = 0; i < 40; ++i) {
        noise.push_back(Action::TapItem(i));
        noise.push_back(Action::Wait(i % 7));
    }
    std::vector<Action> failing = noise;
    failing.push_back(Action::Key("A"));
    failing.insert(failing.end(), noise.begin(), noise.end());
    failing.push_back(Action::Click("B"));
    failing.insert(failing.end(), noise.begin(), noise.end());
    const std::optional<Trace> found = FailsOnLateB(failing);
    ASSERT_TRUE(found);
    ShrinkReport report;
    const std::vector<Action> shrunk =
        Shrink(*found, FailsOnLateB, std::chrono::steady_clock::now() + std::chrono::minutes(1), &report);
    // The key ends at frame 2, the wait at 30 and the click at 32, which is exactly 30 after the
    // key. A wait of 27 would give 29 and no failure.
    const std::vector<Action> want = {Action::Key("A"), Action::Wait(28), Action::Click("B")};
    EXPECT_EQ(shrunk, want);
    EXPECT_TRUE(report.finished);
}

// The list could be made shorter, as the tap is not needed and a wait of 28 would do. With no time
// left it must come back unchanged and be reported as unfinished.
TEST(MonkeyShrink, ThePassedDeadlineLeavesTheListAsItFailed) {
    const std::vector<Action> failing = {Action::TapItem(1), Action::Key("A"), Action::Wait(40),
                                         Action::Click("B")};
    ShrinkReport report;
    const std::vector<Action> shrunk =
        Shrink(*FailsOnLateB(failing), FailsOnLateB, std::chrono::steady_clock::now(), &report);
    EXPECT_EQ(shrunk, failing);
    EXPECT_FALSE(report.finished);
}

} // namespace
} // namespace monkey
