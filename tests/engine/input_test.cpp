// Moves queued straight after a move of their finger take its place: the frame's input is the
// same as with every move applied in turn, and the queue (which a run's recording writes down)
// holds one move where a fast mouse sent many.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input.h"

using engine::Input;
using engine::InputEvent;

namespace {

using Frames = std::vector<std::vector<InputEvent>>;

struct CoalesceCase {
    const char* name;
    Frames frames;
    std::vector<std::size_t> queued; // each frame's queue length with the moves folded
};

void ExpectSameInput(const Input& a, const Input& b) {
    EXPECT_EQ(a.mousePosition(), b.mousePosition());
    for (int button = 0; button < 3; ++button) {
        EXPECT_EQ(a.GetMouseButton(button), b.GetMouseButton(button)) << "button " << button;
        EXPECT_EQ(a.GetMouseButtonDown(button), b.GetMouseButtonDown(button)) << "button " << button;
        EXPECT_EQ(a.GetMouseButtonUp(button), b.GetMouseButtonUp(button)) << "button " << button;
    }
    ASSERT_EQ(a.touchCount(), b.touchCount());
    for (int i = 0; i < a.touchCount(); ++i) {
        SCOPED_TRACE("touch " + std::to_string(i));
        EXPECT_EQ(a.GetTouch(i).fingerId, b.GetTouch(i).fingerId);
        EXPECT_EQ(a.GetTouch(i).position, b.GetTouch(i).position);
        EXPECT_EQ(a.GetTouch(i).phase, b.GetTouch(i).phase);
        EXPECT_EQ(a.GetTouch(i).landed, b.GetTouch(i).landed);
    }
}

class CoalescedMoves : public ::testing::TestWithParam<CoalesceCase> {};

TEST_P(CoalescedMoves, LeaveTheInputAsEveryMoveAppliedInTurn) {
    Input folded, unfolded;
    const CoalesceCase& c = GetParam();
    ASSERT_EQ(c.frames.size(), c.queued.size());
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (const InputEvent& e : c.frames[f]) {
            folded.Queue(e);
            unfolded.queued().push_back(e); // every event, as it came
        }
        EXPECT_EQ(folded.queued().size(), c.queued[f]);
        folded.BeginFrame();
        unfolded.BeginFrame();
        ExpectSameInput(folded, unfolded);
    }
}

const glm::vec2 kA{10.0f, 20.0f}, kB{11.5f, 21.0f}, kC{30.0f, 40.0f}, kD{31.0f, 41.0f};

INSTANTIATE_TEST_SUITE_P(
    Queues, CoalescedMoves,
    ::testing::Values(
        CoalesceCase{
            "TheMouseHovering",
            {{InputEvent::PointerMove(kA), InputEvent::PointerMove(kB), InputEvent::PointerMove(kC)}},
            {1}},
        // A finger that lands and moves in its frame is still one that began, and landed.
        CoalesceCase{"ATouchThatLandsAndMoves",
                     {{InputEvent::PointerDown(kA, 0, 0), InputEvent::PointerMove(kB, 0),
                       InputEvent::PointerMove(kC, 0)},
                      {InputEvent::PointerMove(kD, 0), InputEvent::PointerMove(kA, 0)}},
                     {2, 1}},
        // Lands, lifts and moves again in one frame: a quick tap whose last move is kept.
        CoalesceCase{"AQuickTapBetweenMoves",
                     {{InputEvent::PointerMove(kA, 0), InputEvent::PointerMove(kB, 0),
                       InputEvent::PointerDown(kB, 0, 0), InputEvent::PointerUp(kC, 0, 0),
                       InputEvent::PointerMove(kC, 0), InputEvent::PointerMove(kD, 0)},
                      {InputEvent::PointerMove(kA, 0), InputEvent::PointerMove(kB, 0)}},
                     {4, 1}},
        // Another finger's move between two keeps both: each finger's last position differs.
        CoalesceCase{
            "TwoFingers",
            {{InputEvent::PointerDown(kA, 0, 0), InputEvent::PointerDown(kC, 0, 1)},
             {InputEvent::PointerMove(kB, 0), InputEvent::PointerMove(kD, 1), InputEvent::PointerMove(kA, 0),
              InputEvent::PointerMove(kC, 1), InputEvent::PointerMove(kD, 1)},
             {InputEvent::PointerMove(kB, 1), InputEvent::PointerMove(kA, 1), InputEvent::PointerUp(kA, 0, 1),
              InputEvent::PointerMove(kC, 0), InputEvent::PointerMove(kD, 0)}},
            {2, 4, 3}},
        CoalesceCase{"MovesAroundAKeyAndAButton",
                     {{InputEvent::PointerMove(kA), InputEvent::KeyDown("A"), InputEvent::PointerMove(kB),
                       InputEvent::PointerMove(kC), InputEvent::PointerDown(kC, 1),
                       InputEvent::PointerMove(kD), InputEvent::PointerMove(kA)}},
                     {5}}),
    [](const ::testing::TestParamInfo<CoalesceCase>& i) { return std::string(i.param.name); });

} // namespace
