// What a renderer draws, kept between frames: which changes count as a change of the picture,
// which make the list anew, and what the list holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "engine/scene_changes.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Builds one small scene, lets a draw list settle on it, changes a single thing and checks two
// separate signals: the global content count, which tells whether a frame has to be drawn, and the
// result of Refresh, which tells whether the list was made anew. Build gives the same starting
// scene to the table of cases and to the last test. The fixture must exist before Build, which
// creates its objects through world(). These pointers are borrowed from that world and go stale
// once their object is destroyed.
struct Scene {
    SceneObject* tile = nullptr;
    SceneObject* hidden = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* button = nullptr;
    Text* label = nullptr;
};

// The hidden tile has a renderer from the start, so showing it later changes just its activity.
// The label is a child of the button, which is what lets the button's state grey it.
Scene Build() {
    Scene s;
    SceneObject* heap = world().CreateObject("Heap");
    s.tile = world().CreateObject("Tile", heap);
    s.tile->AddComponent<MeshRenderer>()->mesh = "box";
    s.hidden = world().CreateObject("Hidden", heap);
    s.hidden->AddComponent<MeshRenderer>()->mesh = "box";
    s.hidden->SetActive(false);
    s.canvas = world().CreateObject("Canvas", nullptr, true);
    s.canvas->AddComponent<Canvas>();
    s.button = world().CreateObject("Button", s.canvas, true);
    s.button->AddComponent<Image>();
    s.button->AddComponent<Button>();
    s.label = world().CreateObject("Label", s.button, true)->AddComponent<Text>();
    s.label->text = "go";
    return s;
}

struct ChangeCase {
    const char* name;
    std::function<void(Scene&)> change;
    bool drawn;   // the picture may differ: the next frame is drawn
    bool rebuilt; // the list is made anew
};

class DrawListChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DrawListChange, CountsWhatTheFrameShows) {
    EngineFixture fx;
    Scene s = Build();
    DrawList list;
    // The first Refresh takes in the building of the scene, so what follows is caused by the
    // case's change alone.
    list.Refresh(world());
    // The count is shared by the whole program and keeps its value from earlier tests, so it is
    // compared with this reading and not with a fixed number.
    const std::uint64_t content = SceneChanges::content();
    GetParam().change(s);
    EXPECT_EQ(SceneChanges::content() != content, GetParam().drawn);
    EXPECT_EQ(list.Refresh(world()), GetParam().rebuilt);
    EXPECT_FALSE(list.Refresh(world())) << "made anew twice for one change";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawListChange,
    ::testing::Values(
        ChangeCase{"MoveToTheSamePlace",
                   [](Scene& s) {
                       // The tile already stands at the origin. Setting an equal value must not
                       // count, or a script that writes its position each frame would force a
                       // drawing each frame.
                       s.tile->transform()->SetLocalPosition({0, 0, 0});
                   },
                   false, false},
        ChangeCase{"Move",
                   [](Scene& s) {
                       s.tile->transform()->SetLocalPosition({1, 0, 0});
                   },
                   true, false},
        ChangeCase{"Turn",
                   [](Scene& s) {
                       s.tile->transform()->Rotate({0, 5, 0});
                   },
                   true, false},
        ChangeCase{"SameText", [](Scene& s) { s.label->text = "go"; }, false, false},
        ChangeCase{"NewText", [](Scene& s) { s.label->text = "stop"; }, true, false},
        ChangeCase{"Recolour", [](Scene& s) { s.label->color = glm::vec4(1, 0, 0, 1); }, true, false},
        ChangeCase{"ButtonOff", [](Scene& s) { s.button->GetComponent<Button>()->interactable = false; },
                   true, false},
        ChangeCase{"NoteKeepsItsColour", [](Scene& s) { s.label->fadesWithButton = false; }, true, false},
        ChangeCase{"Show", [](Scene& s) { s.hidden->SetActive(true); }, true, true},
        ChangeCase{"SwitchOffAGraphic", [](Scene& s) { s.label->SetEnabled(false); }, true, true},
        ChangeCase{"AddARenderer", [](Scene& s) { s.tile->AddComponent<MeshRenderer>(); }, true, true},
        ChangeCase{"Destroy", [](Scene& s) { world().Destroy(s.tile); }, true, true},
        ChangeCase{"Reparent", [](Scene& s) { s.tile->SetParent(nullptr); }, true, true},
        ChangeCase{"Reorder", [](Scene& s) { s.canvas->GetComponent<Canvas>()->sortOrder = 3; }, true, true}),
    [](const ::testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

// The entries are checked by index because their order is the drawing order: the button's image
// comes first and its child label after it, on top.
TEST(DrawList, HoldsWhatIsActiveInTreeOrderAndGreysUnderAButtonThatCannotBePressed) {
    EngineFixture fx;
    Scene s = Build();
    DrawList list;
    ASSERT_TRUE(list.Refresh(world()));
    ASSERT_EQ(list.meshes().size(), 1u) << "the hidden tile is not drawn";
    EXPECT_EQ(list.meshes()[0], s.tile->GetComponent<MeshRenderer>());
    // Two entries for three UI objects: the image and the text. The Canvas and Button components
    // add none of their own.
    ASSERT_EQ(list.ui().size(), 2u);
    EXPECT_EQ(list.ui()[0].kind, DrawList::UiEntry::Kind::Image);
    EXPECT_EQ(list.ui()[1].graphic, s.label);
    EXPECT_FALSE(list.UnderDisabledButton(list.ui()[1]));
    // No Refresh follows this, so the same entries must read the button's state at the moment of
    // asking. This is why ButtonOff in the table expects a new picture but no new list.
    s.button->GetComponent<Button>()->interactable = false;
    EXPECT_TRUE(list.UnderDisabledButton(list.ui()[0]));
    EXPECT_TRUE(list.UnderDisabledButton(list.ui()[1]));
    EXPECT_TRUE(list.Greyed(list.ui()[0]));
    EXPECT_TRUE(list.Greyed(list.ui()[1]));
    // A note on why the button cannot be pressed stays as it is.
    s.label->fadesWithButton = false;
    EXPECT_TRUE(list.Greyed(list.ui()[0]));
    EXPECT_FALSE(list.Greyed(list.ui()[1]));
    s.button->GetComponent<Button>()->interactable = true;
    EXPECT_FALSE(list.Greyed(list.ui()[0]));

    // The label goes with its parent button, so s.label must not be used after the next Step.
    world().Destroy(s.button);
    fx.Step(); // frees it: a list made before would now point at freed memory
    ASSERT_TRUE(list.Refresh(world()));
    EXPECT_TRUE(list.ui().empty());
}

} // namespace
