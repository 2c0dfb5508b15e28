// The slot bar on a bare root of anchors and pictures, with no panel around it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/box_handle.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "support/box_kinds.h"
#include "support/game_harness.h"
#include "support/slot_bar_root.h"
#include "ui/panel_fail.h"
#include "ui/ui_manager.h"

using testing_support::GameHarness;
using testing_support::MakeBarRoot;

namespace {

using namespace box_kinds;

// Gives one entry per slot, left to right, with the empty ones as nont, so a comparison also
// checks how many slots there are and where the gaps lie.
std::vector<BoxType> Kinds(const PanelBoxHandle& bar) {
    std::vector<BoxType> out;
    for (const BoxData& s : bar.m_listBox)
        out.push_back(s.type);
    return out;
}

// Lets a test name just the filled slots: Bar({B1}) is B1 followed by six nont.
std::vector<BoxType> Bar(std::vector<BoxType> front) {
    front.resize(PanelBoxHandle::kSlots, nont);
    return front;
}

class SlotBar : public ::testing::Test {
protected:
    // The members are built before this body runs, so the game already exists when the root is
    // made and the bar is tied to it. Runtime is the state the tests start from; a win or a loss
    // shows as a change to Stop.
    SlotBar() {
        root_ = MakeBarRoot();
        bar_.Init(root_->transform());
        MainManager::Instance().SetState(GameState::Runtime);
    }
    // Runs before the members are destroyed, so the bar is cleaned up while game_ is still alive.
    ~SlotBar() override { bar_.RemoveAtAll(); }

    // Writes the kinds straight into the slots, with no reservation, landing or picture. The list
    // must not be longer than the bar; slots past its end keep what they had.
    void Preset(const std::vector<BoxType>& kinds) {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            bar_.m_listBox[i].type = kinds[i];
    }
    // An item taken from the heap: its slot is reserved at once.
    BoxData3DPtr Take(BoxType kind) {
        auto item = std::make_shared<BoxData3D>();
        item->type = kind;
        // Get3DPos does not just look: it changes the slots' kinds as well as choosing a place. An
        // empty answer means the bar refused the item, and the caller gets null.
        auto slot = bar_.Get3DPos(item);
        if (!slot) return nullptr;
        // AddBox is handed only the item, so the reserved slot has to travel on it.
        item->UIIndex = slot->UIIndex;
        item->UIPos = slot->UIPos;
        return item;
    }
    // Takes and lands items one after the other.
    void Land(std::initializer_list<BoxType> kinds) {
        // Each item lands before the next is reserved, so no two are on the way together. Tests
        // that need such an overlap call Take and AddBox themselves.
        for (BoxType k : kinds)
            bar_.AddBox(Take(k));
    }
    // Says whether the slot's picture is active, which is separate from its kind: a reservation
    // changes the kind at once, the picture follows at the landing.
    bool PictureShown(int i) const {
        return bar_.m_listBox[static_cast<std::size_t>(i)].raw->gameObject()->activeSelf();
    }
    glm::vec3 PicturePos(int i) const {
        return bar_.m_listBox[static_cast<std::size_t>(i)].raw->transform()->position();
    }
    glm::vec3 AnchorPos(int i) const {
        return bar_.m_listBox[static_cast<std::size_t>(i)].target->position();
    }
    // Names in child order, which shows both how many effects were added and which triple broke
    // first.
    std::vector<std::string> Effects() const {
        std::vector<std::string> names;
        engine::SceneObject* group = MainManager::Instance().Com->m_tranEffectGroup->gameObject();
        for (int i = 0; i < group->childCount(); ++i)
            names.push_back(group->child(i)->name());
        return names;
    }

    // Declared before the bar, so it outlives it. root_ is a plain pointer that the fixture does
    // not delete.
    GameHarness game_;
    engine::SceneObject* root_ = nullptr;
    PanelBoxHandle bar_;
};

TEST_F(SlotBar, SlotsLieWhereTheCameraShowsTheirAnchors) {
    engine::Camera* cam = engine::Camera::main();
    for (int i = 0; i < PanelBoxHandle::kSlots; ++i) {
        // pos3D is a point in the world while the anchor belongs to the UI, so the two are
        // compared on the screen, to within half a pixel.
        const glm::vec3 s = cam->WorldToScreenPoint(bar_.m_listBox[static_cast<std::size_t>(i)].pos3D);
        const glm::vec2 centre =
            static_cast<engine::RectTransform*>(bar_.m_listBox[static_cast<std::size_t>(i)].target.get())
                ->screenRect()
                .center();
        EXPECT_NEAR(s.x, centre.x, 0.5f) << i;
        EXPECT_NEAR(s.y, centre.y, 0.5f) << i;
        EXPECT_FALSE(PictureShown(i));
    }
}

// One reservation: the slots before it, the kind taken, and the slots right after it with nothing
// landed yet. Both lists may leave out the empty slots at the end.
struct Reservation {
    const char* name;
    std::vector<BoxType> before;
    BoxType taken;
    int slot; // -1: refused
    std::vector<BoxType> after;
};

class SlotReservation : public SlotBar, public ::testing::WithParamInterface<Reservation> {};

TEST_P(SlotReservation, PutsTheItemAfterItsKindAndMarksTheFirstTriple) {
    const Reservation& r = GetParam();
    Preset(r.before);
    auto item = std::make_shared<BoxData3D>();
    item->type = r.taken;
    auto answer = bar_.Get3DPos(item);
    if (r.slot < 0) {
        EXPECT_FALSE(answer);
    } else {
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->UIIndex, r.slot);
        EXPECT_EQ(answer->UIPos, bar_.m_listBox[static_cast<std::size_t>(r.slot)].pos3D);
    }
    // Checked after a refusal too: the bar must then be just as it was.
    EXPECT_EQ(Kinds(bar_), Bar(r.after));
}

// In ThirdMarksTheTriple the new A1 takes slot 2, B1 moves to slot 3, and the three A1 turn into
// wA. In WaitingRunStopsTheWalk the wA run in front keeps the three B1 from being marked, although
// they too make a triple.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotReservation,
    ::testing::Values(
        Reservation{"IntoAnEmptyBar", {}, C1, 0, {C1}},
        Reservation{"AfterItsKind", {A1, B1}, A1, 1, {A1, A1, B1}},
        Reservation{"ThirdMarksTheTriple", {A1, A1, B1}, A1, 2, {wA, wA, wA, B1}},
        Reservation{"NewKindAtTheEnd", {A1, B1, C1}, D1, 3, {A1, B1, C1, D1}},
        Reservation{"WaitingRunStopsTheWalk", {wA, wA, wA, B1, B1}, B1, 5, {wA, wA, wA, B1, B1, B1}},
        Reservation{"TwoTriplesBothWait",
                    {A1, A1, BoxType::wB, BoxType::wB, BoxType::wB},
                    A1,
                    2,
                    {wA, wA, wA, BoxType::wB, BoxType::wB, BoxType::wB}},
        Reservation{"LastSlot", {A1, B1, C1, D1, E1, F1}, A2, 6, {A1, B1, C1, D1, E1, F1, A2}},
        Reservation{"FullBarRefuses", {A1, B1, C1, D1, E1, F1, A2}, A1, -1, {A1, B1, C1, D1, E1, F1, A2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlotBar, LandingShowsThePictureAndPushesTheOthersRight) {
    Land({A1, B1});
    // The kinds already read A1, A1, B1 after this, but the pictures have not moved, so slot 1
    // still shows the old one.
    auto item = Take(A1);
    ASSERT_EQ(item->UIIndex, 1);
    EXPECT_TRUE(PictureShown(1)); // still B1's picture until the landing
    bar_.AddBox(item);
    EXPECT_EQ(Kinds(bar_), Bar({A1, A1, B1}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PictureShown(i)) << i;
    EXPECT_FALSE(PictureShown(3));
    EXPECT_EQ(PicturePos(2), AnchorPos(1)); // B1 slides over from slot 1
    // Long enough for the slide to end, so the picture must sit exactly on its own anchor.
    game_->Seconds(0.1);
    EXPECT_EQ(PicturePos(2), AnchorPos(2));
}

// Builds its own game rather than using the fixture, because the step length is chosen when the
// harness is made. A step of 1/64 s is exact in binary and 1/60 s is not, so timers are tried with
// and without rounding.
TEST(SlotBarTiming, ThirdOfAKindBreaksAtItsLandingAndTheRestClosesUp) {
    for (double step : {1.0 / 60.0, 1.0 / 64.0}) {
        SCOPED_TRACE(step);
        GameHarness::Options o;
        o.step = step;
        GameHarness game(o);
        engine::SceneObject* root = MakeBarRoot();
        PanelBoxHandle bar;
        bar.Init(root->transform());
        MainManager& mm = MainManager::Instance();
        mm.SetState(GameState::Runtime);
        auto take = [&](BoxType k) {
            auto item = std::make_shared<BoxData3D>();
            item->type = k;
            // Dereferenced unchecked, as the four items taken here all fit the bar.
            item->UIIndex = bar.Get3DPos(item)->UIIndex;
            return item;
        };
        for (BoxType k : {A1, A1, B1})
            bar.AddBox(take(k));
        auto third = take(A1);
        // The triple is marked on reservation but keeps its slots until the third item lands.
        EXPECT_EQ(Kinds(bar), Bar({wA, wA, wA, B1}));
        bar.AddBox(third);
        EXPECT_EQ(Kinds(bar), Bar({B1}));
        EXPECT_FLOAT_EQ(bar.m_ClearProgress, 2.0f);
        // The fill is a sixteenth of the progress: 2 gives 0.125, and 16 would fill the picture.
        EXPECT_FLOAT_EQ(bar.m_imgProgress->fillAmount(), 2.0f * 0.0625f);
        engine::SceneObject* group = mm.Com->m_tranEffectGroup->gameObject();
        ASSERT_EQ(group->childCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(group->child(i)->name(), "posui-lv");
        // B1's picture slides from slot 3 to slot 0 in 0.3 s.
        engine::Transform* pic = bar.m_listBox[0].raw->transform();
        EXPECT_EQ(pic->position(), bar.m_listBox[3].target->position());
        game->Seconds(0.3);
        EXPECT_EQ(pic->position(), bar.m_listBox[0].target->position());
        // The win check comes 0.35 s after the landing; no heap is left, so the level is won.
        const long long at = static_cast<long long>(std::ceil(0.35 / step - 1e-9));
        // Whole steps needed to reach each time. At 1/60 s these are 21 and 18, at 1/64 s 23 (from
        // 22.4) and 20 (from 19.2). The 1e-9 keeps a quotient a hair above 21 from being rounded
        // up to 22.
        const long long ran = static_cast<long long>(std::ceil(0.3 / step - 1e-9));
        // Stops one step short of the check, so the next step alone must bring the change of
        // state.
        game->Step(at - ran - 1);
        EXPECT_EQ(mm.State(), GameState::Runtime);
        game->Step(1);
        EXPECT_EQ(mm.State(), GameState::Stop);
        bar.RemoveAtAll();
    }
}

TEST_F(SlotBar, SevenDifferentKindsLoseTheLevelAndTheFailPanelFollowsASecondLater) {
    MainManager::Instance().EnterGame(); // the fail panel is the level's, so a level is needed
    // Six different kinds leave one slot open, so the level goes on; the seventh fills the bar
    // without a triple.
    Land({A1, B1, C1, D1, E1, F1});
    EXPECT_EQ(MainManager::Instance().State(), GameState::Runtime);
    Land({A2});
    EXPECT_EQ(MainManager::Instance().State(), GameState::Stop);
    // One step of 1/64 s short of the full second, so the panel must appear on the very next step.
    game_->Seconds(1.0 - 1.0 / 64.0);
    EXPECT_EQ(UIManager::Instance().GetPanel<PanelFail>(), nullptr);
    game_->Step(1);
    EXPECT_NE(UIManager::Instance().GetPanel<PanelFail>(), nullptr);
}

TEST_F(SlotBar, AFullBarWithATripleOnTheWayRefusesTapsUntilItLands) {
    Land({A1, A1, B1, C1, D1, E1});
    auto third = Take(A1);
    // The third A1 takes the last slot. All seven are now in use, three of them by the waiting
    // triple, so the F1 below is refused.
    ASSERT_TRUE(third);
    EXPECT_FALSE(Take(F1));
    bar_.AddBox(third);
    EXPECT_EQ(Kinds(bar_), Bar({B1, C1, D1, E1}));
    // A bar filled with the help of a waiting triple is not a loss, as the landing frees three
    // slots.
    EXPECT_EQ(MainManager::Instance().State(), GameState::Runtime);
    EXPECT_TRUE(Take(F1));
}

TEST_F(SlotBar, ATripleNotMarkedAtReservationBreaksWhenItsLastItemLands) {
    Land({A1, A1, B1, B1});
    auto a3 = Take(A1);
    auto b3 = Take(B1);
    // Marking stops at the waiting run, so the B triple is not marked yet.
    EXPECT_EQ(Kinds(bar_), Bar({wA, wA, wA, B1, B1, B1}));
    bar_.AddBox(a3);
    // Breaking the A triple moves the B items to the front while b3 is still on the way, with slot
    // 5 noted on it. Its landing must still complete the triple.
    EXPECT_EQ(Kinds(bar_), Bar({B1, B1, B1}));
    bar_.AddBox(b3);
    EXPECT_EQ(Kinds(bar_), Bar({}));
    // No time passes between the two breaks, so both sets of effects are still there, the A
    // triple's first.
    EXPECT_EQ(Effects(), (std::vector<std::string>{"posui-lv", "posui-lv", "posui-lv", "posui-lan",
                                                   "posui-lan", "posui-lan"}));
    EXPECT_FLOAT_EQ(bar_.m_ClearProgress, 4.0f);
}

TEST_F(SlotBar, TheMeterWaitsTwoSecondsThenDrainsAndLatchesWhenFull) {
    Land({A1, A1, A1});
    EXPECT_FLOAT_EQ(bar_.m_ClearProgress, 2.0f);
    game_->Seconds(2.0);
    EXPECT_FLOAT_EQ(bar_.m_ClearProgress, 2.0f);
    game_->Seconds(1.0);
    // The drain is one unit a second: 2 holds for two seconds, then falls to about 1 in the third.
    // The tolerance leaves room for one step, 1/64 or about 0.016.
    EXPECT_NEAR(bar_.m_ClearProgress, 1.0f, 0.02f);
    // Eight triples at 2 each add 16 to the 1 left, enough to fill the meter. No time passes
    // between them, so nothing drains meanwhile.
    for (int i = 0; i < 8; ++i)
        Land({B1, B1, B1});
    EXPECT_TRUE(bar_.m_boHasClear);
    EXPECT_TRUE(bar_.m_animBtnClear->enabled());
    // Compared with itself after the wait, so the test does not depend on whether the meter stops
    // at its limit or runs past it.
    const float full = bar_.m_ClearProgress;
    game_->Seconds(5.0);
    EXPECT_FLOAT_EQ(bar_.m_ClearProgress, full);
    bar_.TryBoxClear();
    EXPECT_FALSE(bar_.m_boHasClear);
    EXPECT_FLOAT_EQ(bar_.m_ClearProgress, 0.0f);
    EXPECT_FALSE(bar_.m_animBtnClear->enabled());
}

TEST_F(SlotBar, ClearingAnEmptyBarOnlySaysSo) {
    bar_.BoxClear();
    // The message is looked for in the log, and the empty effect group shows that nothing was
    // broken.
    EXPECT_TRUE(game_.LogHas("无须清理"));
    EXPECT_TRUE(Effects().empty());
}

TEST_F(SlotBar, BackAndFindWithNothingToActOnSpendNothing) {
    bar_.ReturnBox();
    bar_.FindBox();
    EXPECT_EQ(Kinds(bar_), Bar({}));
    EXPECT_FALSE(bar_.CanSkills());
}

TEST_F(SlotBar, ResetEmptiesTheBarAndTheMeterDrainsOn) {
    // The A triple breaks on landing, so just B1 is left to reset, with the meter at 2.
    Land({A1, A1, A1, B1});
    bar_.ResetBox();
    EXPECT_EQ(Kinds(bar_), Bar({}));
    for (int i = 0; i < PanelBoxHandle::kSlots; ++i)
        EXPECT_FALSE(PictureShown(i));
    EXPECT_TRUE(bar_.m_listReturn->empty());
    EXPECT_FLOAT_EQ(bar_.m_ClearProgress, 2.0f);
    // The reset leaves the meter's timing alone: two seconds of waiting and one of draining bring
    // it to 1.
    game_->Seconds(3.0);
    EXPECT_NEAR(bar_.m_ClearProgress, 1.0f, 0.02f);
    game_->Seconds(1.5);
    // After 1.5 s more the unit left is used up. The test accepts both a stop at zero and a small
    // overshoot.
    EXPECT_LE(bar_.m_ClearProgress, 0.0f);
}

TEST_F(SlotBar, ShowLogWritesOneLinePerSlot) {
    Land({C1});
    bar_.ShowLog();
    // Slot 0 holds the landed item and slot 6 is empty, so the two lines cover both ends of the
    // bar and both sorts of slot.
    EXPECT_TRUE(game_.LogHas("索引:0   类型C1"));
    EXPECT_TRUE(game_.LogHas("索引:6   类型nont"));
}

} // namespace
