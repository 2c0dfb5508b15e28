// The UI toolkit: canvas fitting, rectangle layout, hit testing, clicks, text entry,
// sliders, animators and UI templates.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Builds small trees of canvases and boxes, queues pointer, key and text events, and checks the
// state the engine shows after a frame. Queued input does nothing until a frame is stepped, so the
// order is build, queue, step, check. Positions are in pixels with y growing upwards from the
// bottom left. The screen starts 1080 wide, where one canvas unit is one pixel, so most expected
// numbers can be read straight off the layouts. Tests that run a table of scenes make a new
// fixture for each row, while the others share the UiTest fixture.
const std::filesystem::path kUiAssets = std::filesystem::path(TEST_ASSETS) / "ui";
constexpr float kEps = 1e-3f;

// The field order matters: the tests fill this with bare brace lists, read as lower anchor, upper
// anchor, pivot, position, size. Left empty it is a 100 by 100 box at the middle of its parent.
struct Layout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 pos{0.0f};
    glm::vec2 size{100.0f};
};

// The cast is unchecked, so the object must have been created as a UI object, with true as the
// last argument of CreateObject.
RectTransform* RectOf(SceneObject* o) {
    return static_cast<RectTransform*>(o->transform());
}

// A canvas is made as a root. With equal sort orders the one made later lies on top, so the order
// of calls matters to hit tests.
SceneObject* MakeCanvas(const std::string& name, int sortOrder = 0) {
    SceneObject* o = world().CreateObject(name, nullptr, true);
    o->AddComponent<Canvas>()->sortOrder = sortOrder;
    return o;
}

// A rectangle under `parent`, with an image unless told otherwise.
SceneObject* Box(const std::string& name, SceneObject* parent, const Layout& l, bool image = true) {
    SceneObject* o = world().CreateObject(name, parent, true);
    RectTransform* rt = RectOf(o);
    rt->anchorMin = l.anchorMin;
    rt->anchorMax = l.anchorMax;
    rt->pivot = l.pivot;
    rt->anchoredPosition = l.pos;
    rt->sizeDelta = l.size;
    if (image) o->AddComponent<Image>();
    return o;
}

// Compares the lowest corner and the size, each number within kEps, since scaling and turning
// leave small rounding errors.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 size, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, kEps) << what;
    EXPECT_NEAR(r.min.y, min.y, kEps) << what;
    EXPECT_NEAR(r.size.x, size.x, kEps) << what;
    EXPECT_NEAR(r.size.y, size.y, kEps) << what;
}

// No object gives an empty name, so a miss can stand in a table of expected names as "".
std::string NameOf(const SceneObject* o) {
    return o ? o->name() : "";
}

InputEvent Event(InputEvent::Kind kind) {
    InputEvent e{};
    e.kind = kind;
    return e;
}

// Finger 0 is also what moves the mouse in these tests. Use another number for a touch that must
// be told apart from it.
void Queue(InputEvent::Kind kind, glm::vec2 at, int finger = 0) {
    InputEvent e = Event(kind);
    e.position = at;
    e.fingerId = finger;
    input().Queue(e);
}

// Both halves go into the same frame, so the engine has to notice a key that is already up again
// when the frame ends.
void QueueKey(const std::string& key) {
    InputEvent down = Event(InputEvent::Kind::KeyDown);
    down.key = key;
    input().Queue(down);
    InputEvent up = Event(InputEvent::Kind::KeyUp);
    up.key = key;
    input().Queue(up);
}

void QueueText(const std::string& text) {
    InputEvent e = Event(InputEvent::Kind::Text);
    e.text = text;
    input().Queue(e);
}

// Members are built in the order they are declared: the fixture must stay above the canvas,
// because MakeCanvas needs its world. The step of 1/64 second is exact in binary, so 16 steps add
// up to exactly a quarter second.
struct UiTest : ::testing::Test {
    EngineFixture fx{kUiAssets};
    SceneObject* canvas = MakeCanvas("Canvas");
    void Step(int n = 1) { fx.Step(n, 1.0 / 64.0); }
    // A press and a release, each in a frame of its own.
    void Click(glm::vec2 down, glm::vec2 up) {
        Queue(InputEvent::Kind::PointerDown, down);
        Step();
        Queue(InputEvent::Kind::PointerUp, up);
        Step();
    }
    void Click(glm::vec2 at) { Click(at, at); }
};

// Two of these with the same method show whether a callback is matched by its object as well as by
// its method.
struct Counter {
    int hits = 0;
    void Hit() { ++hits; }
};

// The inset box stretches with its parent and is 100 units smaller, which leaves 50 on each side.
// The corner box hangs on the bottom right by its own bottom right corner.
TEST_F(UiTest, CanvasFitsEachScreenAndScalesByWidth) {
    SceneObject* inset = Box("inset", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
    SceneObject* corner = Box("corner", canvas, {{1, 0}, {1, 0}, {1, 0}, {-10, 20}, {200, 100}});
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{1080, 2248}, Case{540, 960}, Case{1440, 2560}}) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        screen().width = c.w;
        screen().height = c.h;
        Step(); // the canvas notices the new size by itself
        // The canvas stays 1080 units wide and its height follows the screen's shape. At 540 x 960
        // the scale is 0.5, the canvas is 1080 x 1920 units, the inset covers 490 x 910 pixels
        // from (25, 25), and the corner box starts at (435, 10).
        const float s = c.w / 1080.0f;
        RectTransform* rt = RectOf(canvas);
        EXPECT_NEAR(rt->sizeDelta->x, 1080.0f, kEps) << what;
        EXPECT_NEAR(rt->sizeDelta->y, c.h * 1080.0f / c.w, kEps) << what;
        EXPECT_NEAR(rt->localScale().x, s, kEps) << what;
        ExpectRect(rt->screenRect(), {0, 0}, {float(c.w), float(c.h)}, what + " canvas");
        ExpectRect(RectOf(inset)->screenRect(), {50 * s, 50 * s}, {c.w - 100 * s, c.h - 100 * s},
                   what + " inset");
        ExpectRect(RectOf(corner)->screenRect(), {c.w - 210 * s, 20 * s}, {200 * s, 100 * s},
                   what + " corner");
    }
}

TEST_F(UiTest, RectTransformPlacesByAnchorsAndPivot) {
    // 400 x 200 at the middle of a 1080 x 2248 screen: x 340..740, y 1024..1224.
    SceneObject* parent =
        Box("parent", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    struct Case {
        const char* name;
        Layout layout;
        float rotZ;
        glm::vec2 min, size;
    };
    // A 100 square turned by 45 degrees has an upright bounding box as wide as its diagonal, about
    // 141.4, so it reaches from about x 469.3 to 610.7 around the centre at 540.
    const float diag = 100.0f * std::sqrt(2.0f);
    // The size is added to the span between the anchors. For "stretch inset" that gives 400 - 40 =
    // 360 by 200 - 20 = 180. For "top strip" the anchors span the full width of 400, the top edge
    // sits 5 below the parent's top at 1224, and a height of 30 puts the bottom at 1189.
    const Case cases[] = {
        {"centre point",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         0,
         {490, 1099},
         {100, 50}},
        {"bottom left", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, 0, {350, 1044}, {100, 50}},
        {"top right", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}}, 0, {630, 1154}, {100, 50}},
        {"pivot off anchor", {{0, 0}, {0, 0}, {1, 1}, {0, 0}, {100, 50}}, 0, {240, 974}, {100, 50}},
        {"stretch inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, 0, {360, 1034}, {360, 180}},
        {"stretch moved", {{0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}}, 0, {345, 1029}, {400, 200}},
        {"top strip", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}}, 0, {340, 1189}, {400, 30}},
        {"turned square",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}},
         45,
         {540 - diag / 2, 1124 - diag / 2},
         {diag, diag}},
    };
    // The boxes pile up under one parent. That does not disturb later cases, as a box is placed by
    // its parent and not by its siblings.
    for (const Case& c : cases) {
        SceneObject* o = Box(c.name, parent, c.layout);
        o->transform()->SetLocalEulerAngles({0, 0, c.rotZ});
        ExpectRect(RectOf(o)->screenRect(), c.min, c.size, c.name);
    }

    // Placing by world position moves the pivot there, whatever the anchors.
    RectTransform* moved = RectOf(parent->Find("top strip"));
    moved->SetPosition({400, 1000, 0});
    EXPECT_NEAR(moved->position().x, 400, kEps);
    EXPECT_NEAR(moved->position().y, 1000, kEps);
    // This strip's pivot lies on its top edge, so moving the pivot to y 1000 brings the top there,
    // and not the middle or the bottom.
    EXPECT_NEAR(moved->screenRect().max().y, 1000, kEps);
}

TEST(UiRaycast, TopmostByCanvasOrderChildOrderAndActivity) {
    struct Scene {
        SceneObject *back, *panel, *inner, *cover, *over, *popup;
    };
    // back: whole screen; panel x 340..740 y 924..1324 holding inner x 490..590; cover, a
    // later sibling of panel, x 590..790. The canvas "Over" holds popup at 0..100, 0..100.
    const glm::vec2 inInner{500, 1124}, inCover{600, 1124}, inPanel{400, 1300}, inPopup{10, 10};
    struct Case {
        const char* name;
        // Left null when the case tests the scene as built. Calling an empty std::function throws,
        // which is why the loop checks it first.
        std::function<void(Scene&)> change;
        glm::vec2 at;
        // An empty name means that no object may be hit.
        const char* hit;
    };
    const Case cases[] = {
        {"child over parent", nullptr, inInner, "inner"},
        {"later sibling over earlier subtree", nullptr, inCover, "cover"},
        {"parent where no child is", nullptr, inPanel, "panel"},
        {"lower sort order draws below", nullptr, inPopup, "back"},
        {"higher sort order draws above", [](Scene& s) { s.over->GetComponent<Canvas>()->sortOrder = 1; },
         inPopup, "popup"},
        {"same sort order: later root above", [](Scene& s) { s.over->GetComponent<Canvas>()->sortOrder = 0; },
         inPopup, "popup"},
        {"inactive subtree never hits", [](Scene& s) { s.panel->SetActive(false); }, inInner, "back"},
        {"inactive canvas never hits",
         [](Scene& s) {
             // The canvas is raised first so that popup would win if it were active. At its
             // starting order of -1, back would be hit anyway and the case would prove nothing.
             s.over->GetComponent<Canvas>()->sortOrder = 1;
             s.over->SetActive(false);
         },
         inPopup, "back"},
        {"not a raycast target", [](Scene& s) { s.cover->GetComponent<Image>()->raycastTarget = false; },
         inCover, "panel"},
        {"graphic switched off", [](Scene& s) { s.inner->GetComponent<Image>()->SetEnabled(false); }, inInner,
         "panel"},
        {"nothing under the point", [](Scene& s) { s.back->SetActive(false); }, {1000, 100}, ""},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that a subtree hidden by one case does not carry over into
        // the next.
        EngineFixture fx{kUiAssets};
        SceneObject* root = MakeCanvas("Canvas", 0);
        Scene s;
        s.back = Box("back", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        s.panel = Box("panel", root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
        s.inner = Box("inner", s.panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
        s.cover = Box("cover", root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {50, 0}, {200, 200}});
        // Made after the first canvas but with a lower sort order, so the sort order has to
        // outweigh the order of creation. The equal order case then lets creation decide.
        s.over = MakeCanvas("Over", -1);
        s.popup = Box("popup", s.over, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
        if (c.change) c.change(s);
        // No frame is stepped after building, so the hit test must work from the present layout
        // and activity by itself.
        EXPECT_EQ(NameOf(fx.engine().eventSystem().RaycastUI(c.at)), c.hit) << c.name;
    }
}

TEST_F(UiTest, PointerOverUiUsesTheFingersTouchElseTheMouse) {
    Box("button", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
    const glm::vec2 onUi{100, 100}, offUi{800, 1500};
    struct Case {
        glm::vec2 touch, mouse;
    };
    // The touch and the mouse are on opposite sides of the button's edge in both cases, so an
    // answer taken from the wrong one fails.
    for (const Case c : {Case{onUi, offUi}, Case{offUi, onUi}}) {
        // Finger 3 stays down at `touch`; the mouse then moves to `mouse`.
        Queue(InputEvent::Kind::PointerDown, c.touch, 3);
        Queue(InputEvent::Kind::PointerMove, c.mouse, 0);
        Step();
        const EventSystem& es = fx.engine().eventSystem();
        EXPECT_EQ(es.IsPointerOverGameObject(3), c.touch == onUi);
        EXPECT_EQ(es.IsPointerOverGameObject(-1), c.mouse == onUi);
        EXPECT_EQ(es.IsPointerOverGameObject(7), c.mouse == onUi) << "no such finger: the mouse";
        Queue(InputEvent::Kind::PointerUp, c.touch, 3);
        // One frame handles the release and one more passes before the next case puts finger 3
        // down again.
        Step(2);
    }
}

TEST(UiButton, ClickNeedsPressAndReleaseOverTheSameLiveButton) {
    // ok: x 0..300, y 0..120, with a label child over it; other: x 500..800.
    const glm::vec2 onOk{150, 60}, onOther{600, 60}, offAll{150, 1500};
    struct Case {
        const char* name;
        glm::vec2 down, up;
        // Runs on the ok button while the pointer is held, after the frame of the press and before
        // the release is queued.
        std::function<void(Button&)> between;
        int okClicks, otherClicks;
    };
    const Case cases[] = {
        {"press and release on it", onOk, onOk, nullptr, 1, 0},
        {"press starts elsewhere", offAll, onOk, nullptr, 0, 0},
        {"release elsewhere", onOk, offAll, nullptr, 0, 0},
        {"release on another button", onOk, onOther, nullptr, 0, 0},
        {"made not interactable", onOk, onOk, [](Button& b) { b.interactable = false; }, 0, 0},
        {"hidden before release", onOk, onOk, [](Button& b) { b.gameObject()->SetActive(false); }, 0, 0},
        {"switched off before release", onOk, onOk, [](Button& b) { b.SetEnabled(false); }, 0, 0},
    };
    for (const Case& c : cases) {
        EngineFixture fx{kUiAssets};
        SceneObject* root = MakeCanvas("Canvas");
        SceneObject* okObj = Box("ok", root, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 120}});
        // The label stretches over the whole button, so the pointer meets the child first and the
        // press still has to reach the button above it in the tree.
        auto* label = Box("label", okObj, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, false);
        label->AddComponent<Text>()->text = "OK";
        SceneObject* otherObj = Box("other", root, {{0, 0}, {0, 0}, {0, 0}, {500, 0}, {300, 120}});
        Button* ok = okObj->AddComponent<Button>();
        Button* other = otherObj->AddComponent<Button>();
        int okClicks = 0, otherClicks = 0;
        ok->onClick.AddListener([&] { ++okClicks; });
        other->onClick.AddListener([&] { ++otherClicks; });

        Queue(InputEvent::Kind::PointerDown, c.down);
        fx.Step();
        // A press on the other button or on empty space must not make this one look pressed.
        EXPECT_EQ(ok->pressed(), c.down == onOk) << c.name;
        if (c.between) c.between(*ok);
        Queue(InputEvent::Kind::PointerUp, c.up);
        // The frames after the release would show a click that came late or came twice.
        fx.Step(3);
        EXPECT_EQ(okClicks, c.okClicks) << c.name;
        EXPECT_EQ(otherClicks, c.otherClicks) << c.name;
        // The pressed state has to end however the press ended, even when the button was hidden or
        // switched off while held.
        EXPECT_FALSE(ok->pressed()) << c.name;
    }
}

TEST_F(UiTest, PressedLookFollowsThePointerAndAReturnStillClicks) {
    Button* b = Box("b", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 120}})->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Queue(InputEvent::Kind::PointerDown, {100, 60});
    Step();
    EXPECT_TRUE(b->pressed());
    // This point is far above the button's top at 120, but the pointer is still down. Leaving
    // takes away the pressed look without giving up the press, so coming back restores it.
    Queue(InputEvent::Kind::PointerMove, {100, 900});
    Step();
    EXPECT_FALSE(b->pressed());
    Queue(InputEvent::Kind::PointerMove, {120, 50});
    Step();
    EXPECT_TRUE(b->pressed());
    Queue(InputEvent::Kind::PointerUp, {120, 50});
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, RemoveListenerFindsTheSameMethodOfTheSameObject) {
    Button* b = Box("b", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 120}})->AddComponent<Button>();
    Counter first, second;
    b->onClick.AddListener(Callback::Of<&Counter::Hit>(&first));
    b->onClick.AddListener(Callback::Of<&Counter::Hit>(&second));
    // The callback passed here is a new one, built from the same method and object as the one
    // added. A second removal returns false because the first took the match away.
    EXPECT_TRUE(b->onClick.RemoveListener(Callback::Of<&Counter::Hit>(&first)));
    EXPECT_FALSE(b->onClick.RemoveListener(Callback::Of<&Counter::Hit>(&first)));
    Click({100, 60});
    EXPECT_EQ(first.hits, 0);
    // Removing the first listener must leave the second in place, though both name the same
    // method.
    EXPECT_EQ(second.hits, 1);
    b->onClick.RemoveAllListeners();
    Click({100, 60});
    EXPECT_EQ(second.hits, 1);
}

TEST_F(UiTest, InputFieldTakesTypingOnlyWhileFocused) {
    SceneObject* o = Box("field", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 100}});
    auto* shown =
        Box("shown", o, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, false)->AddComponent<Text>();
    // The text covers the whole field. With its raycast off, a click goes to the field itself.
    shown->raycastTarget = false;
    auto* field = o->AddComponent<InputField>();
    field->placeholder = "名字";
    field->characterLimit = 3;
    field->SetTextComponent(shown);
    std::vector<std::string> changes;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    // An empty field shows its placeholder through the text component, while the field's own text
    // stays empty.
    EXPECT_EQ(shown->text, "名字");

    QueueText("x");
    Step();
    EXPECT_EQ(field->text(), "") << "not focused yet";

    Click({100, 50});
    ASSERT_TRUE(field->isFocused());
    // Four characters in eight bytes of UTF-8, as each Chinese character takes three. A limit of 3
    // keeps "ab中", which is five bytes. A limit on bytes would cut into that character.
    QueueText("ab中文");
    Step();
    EXPECT_EQ(field->text(), "ab中") << "the limit counts characters, not bytes";
    EXPECT_EQ(shown->text, "ab中");
    QueueKey("Backspace");
    Step();
    EXPECT_EQ(field->text(), "ab") << "Backspace removes a whole character";
    // One typed piece reports one change with the final, shortened text, not one for each
    // character. Setting up, showing the placeholder and the typing without focus reported none.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab中", "ab"}));

    // There is no graphic at this point, so a click on empty screen is enough to take the focus
    // away.
    Click({900, 1500});
    EXPECT_FALSE(field->isFocused());
    QueueText("c");
    Step();
    EXPECT_EQ(field->text(), "ab");

    // The field is out of focus by now, so this checks that a click cannot give the focus to a
    // field that is switched off.
    field->interactable = false;
    Click({100, 50});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(UiTest, SliderKeepsItsValueInRangeAndSizesItsFill) {
    SceneObject* bar = Box("bar", canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {800, 40}});
    SceneObject* fill = Box("fill", bar, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* slider = bar->AddComponent<Slider>();
    slider->SetFillRect(RectOf(fill));
    struct Case {
        // The limits and the whole number setting are applied first, then set is passed to
        // SetValue. The other two numbers are what the slider must then report.
        float min, max;
        bool whole;
        float set, value, normalized;
    };
    // A value outside the range stops at its end: 15 becomes 10 and -3 becomes 0. The normalized
    // value counts from the minimum, so 12.5 between 10 and 20 is 0.25. With whole numbers 3.4
    // becomes 3, hence 0.3.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f, 0.25f},   {0, 10, false, 15, 10, 1},    {0, 10, false, -3, 0, 0},
        {10, 20, false, 12.5f, 12.5f, 0.25f}, {0, 10, true, 3.4f, 3, 0.3f},
    };
    for (const Case& c : cases) {
        // The range has to be set before the value, which is held against the limits in force at
        // that moment.
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_NEAR(slider->value(), c.value, kEps) << c.set;
        EXPECT_NEAR(slider->normalizedValue(), c.normalized, kEps) << c.set;
        // The fill starts at the bar's left edge and covers the same share of its 800 pixels: 0.25
        // gives 200, and 0 gives an empty rectangle.
        ExpectRect(RectOf(fill)->screenRect(), {100, 100}, {800 * c.normalized, 40}, "fill");
    }
}

TEST_F(UiTest, AnimatorAdvancesItsStateOnlyWhileEnabled) {
    auto* anim = Box("tips", canvas, {}, false)->AddComponent<Animator>();
    anim->stateLengths["Show"] = 0.5f;
    anim->speed = 2.0f;
    anim->Play("Show");
    // 16/64 second at speed 2 is half a second of animation, the whole length of "Show", so the
    // normalized time is 1.
    Step(16); // a quarter second at twice the speed through half a second
    EXPECT_EQ(anim->currentState(), "Show");
    EXPECT_NEAR(anim->normalizedTime(), 1.0f, kEps);

    anim->SetEnabled(false);
    Step(16);
    EXPECT_NEAR(anim->normalizedTime(), 1.0f, kEps);

    // Play starts the new state from zero and the speed of 2 still holds, so a quarter second
    // gives 0.25 x 2 / 1 = 0.5.
    anim->SetEnabled(true);
    anim->Play("Idle"); // not listed: one second long
    anim->unscaledTime = true;
    // Scaled time stands still from here, so the state can advance by unscaled time alone.
    fx.engine().time().timeScale = 0.0f;
    Step(16);
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, kEps) << "runs on real time while the game is paused";
}

// Reads one sample panel and compares the settings with the values in its asset. References
// between components, such as a button's face or a slider's fill, must lead to the objects of the
// panel that was built.
TEST_F(UiTest, TemplateBuildsComponentsWithTheirSettings) {
    auto t = resources().Load<Template>("Panel/UiSample");
    ASSERT_TRUE(t);
    SceneObject* panel = resources().Instantiate(*t, canvas->transform());
    ASSERT_TRUE(panel);

    auto* bg = panel->Find("bg")->GetComponent<Image>();
    // The ASSERT checks stop the test before a missing component or texture is followed as a
    // pointer.
    ASSERT_TRUE(bg && bg->texture);
    EXPECT_EQ(bg->texture->width, 64);
    EXPECT_EQ(bg->texture->height, 32);
    EXPECT_EQ(bg->color, glm::vec4(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(bg->type, Image::Type::Filled);
    EXPECT_EQ(bg->fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(bg->fillOrigin, 2);
    EXPECT_FALSE(bg->fillClockwise);
    EXPECT_FLOAT_EQ(bg->fillAmount(), 0.25f);
    EXPECT_TRUE(bg->preserveAspect);
    EXPECT_TRUE(bg->raycastTarget);

    SceneObject* okObj = panel->Find("okBtn");
    auto* ok = okObj->GetComponent<Button>();
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->interactable);
    EXPECT_EQ(ok->targetGraphic(), okObj->Find("face")->GetComponent<Graphic>());
    ExpectRect(RectOf(okObj)->screenRect(), {390, 100}, {300, 120}, "okBtn");
    // The point is the middle of the button's rectangle: 390 + 300 / 2 = 540 and 100 + 120 / 2 =
    // 160. The button is not interactable, yet it is still what the pointer hits.
    EXPECT_EQ(NameOf(fx.engine().eventSystem().RaycastUI({540, 160})), "okBtn")
        << "face and label let hits through";

    auto* label = okObj->Find("label")->GetComponent<Text>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "确定");
    EXPECT_EQ(label->fontSize, 60);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(label->bold);
    EXPECT_FLOAT_EQ(label->lineSpacing, 1.25f);
    EXPECT_EQ(label->color, glm::vec4(0, 0, 0, 1));
    EXPECT_FALSE(label->fadesWithButton);
    EXPECT_TRUE(okObj->Find("face")->GetComponent<Graphic>()->fadesWithButton);

    auto* slider = panel->Find("bar")->GetComponent<Slider>();
    ASSERT_TRUE(slider);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    EXPECT_EQ(slider->fillRect(), RectOf(panel->Find("bar/fill")));
    EXPECT_NEAR(RectOf(panel->Find("bar/fill"))->screenRect().size.x, 320.0f, kEps);

    auto* field = panel->Find("nameInput")->GetComponent<InputField>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->characterLimit, 6);
    EXPECT_EQ(panel->Find("nameInput/shown")->GetComponent<Text>()->text, "输入名字");

    auto* raw = panel->Find("raw")->GetComponent<RawImage>();
    ASSERT_TRUE(raw && raw->texture);
    // This compares which texture is held and not its pixels, so loading the same picture twice
    // would fail.
    EXPECT_EQ(raw->texture, bg->texture) << "textures are shared through the cache";
    EXPECT_EQ(raw->uvRect->size, glm::vec2(0.5f, 1.0f));

    auto* anim = panel->Find("tips")->GetComponent<Animator>();
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->controller, "PanelTips");
    EXPECT_EQ(anim->currentState(), "Show");
    EXPECT_FLOAT_EQ(anim->speed, 2.0f);
    EXPECT_FLOAT_EQ(anim->StateLength("Show"), 0.5f);
    // The animator keeps its current state and speed although it is switched off.
    EXPECT_FALSE(anim->enabled());

    // A copy of the live panel points at its own children, and starts with no listeners.
    ok->onClick.AddListener([] {});
    SceneObject* copy = resources().Instantiate(*panel, canvas->transform());
    ASSERT_TRUE(copy && copy != panel);
    auto* copyOk = copy->Find("okBtn")->GetComponent<Button>();
    EXPECT_EQ(copyOk->targetGraphic(), copy->Find("okBtn/face")->GetComponent<Graphic>());
    EXPECT_TRUE(copyOk->onClick.Empty());
    EXPECT_EQ(copy->Find("bar")->GetComponent<Slider>()->fillRect(), RectOf(copy->Find("bar/fill")));
    EXPECT_EQ(copy->Find("nameInput")->GetComponent<InputField>()->textComponent(),
              copy->Find("nameInput/shown")->GetComponent<Text>());
}

// A panel's controls, made in a scrambled order: the keyboard visits them by where they are.
struct FocusPanel {
    SceneObject* canvas;
    // A name enters the map with its first click, so an empty map means that no button was
    // pressed. Reading a name with [] adds it.
    std::map<std::string, int> clicks;

    // The listeners keep this object's address, so the panel must not be copied or moved, and must
    // live as long as its buttons can be clicked.
    explicit FocusPanel(SceneObject* c) : canvas(c) {
        Control("c", {700, 100}, {200, 150});
        Control("restart", {900, 2100}, {130, 130});
        Control("a", {100, 120}, {200, 100});
        // Its top at 320 is above those of a (220) and c (250), yet the three overlap in height
        // and count as one row. Sorting by the top edge alone would visit b before a.
        Control("b", {400, 60}, {200, 260}); // taller: its top is the row's highest
        Control("settings", {0, 2110}, {130, 130});
        Control("start", {240, 1000}, {600, 190});
        Control("greyed", {240, 700}, {600, 150})->interactable = false;
        Control("hidden", {240, 500}, {600, 150})->gameObject()->SetActive(false);
        // The lid made next hides the middle of this button, around (390, 350), and leaves both
        // sides open. Tab still leaves the button out.
        Control("covered", {240, 300}, {300, 100});
        Box("lid", canvas, {{0, 0}, {0, 0}, {0, 0}, {300, 280}, {100, 140}});
        SceneObject* name = Box("name", canvas, {{0, 0}, {0, 0}, {0, 0}, {240, 1300}, {600, 100}});
        name->AddComponent<InputField>();
    }
    Button* Control(const std::string& name, glm::vec2 at, glm::vec2 size) {
        Button* b = Box(name, canvas, {{0, 0}, {0, 0}, {0, 0}, at, size})->AddComponent<Button>();
        // The name is captured by value, since the parameter is gone when the click comes.
        b->onClick.AddListener([this, name] { ++clicks[name]; });
        return b;
    }
};

std::string Focused() {
    return NameOf(Engine::Get().eventSystem().keyboardFocus());
}

// Tab pressed and let go, a frame each time.
void Tab(int times = 1) {
    for (int i = 0; i < times; ++i) {
        QueueKey("Tab");
        // There is no fixture at hand in a free function, so the frame is run on the engine
        // itself, with the same 1/64 second as UiTest::Step.
        Engine::Get().Frame(1.0 / 64.0);
    }
}

TEST_F(UiTest, TabVisitsTheReachableControlsInReadingOrderAndShiftTabGoesBack) {
    FocusPanel panel(canvas);
    std::vector<std::string> forth;
    // Seven controls can be reached, so the eighth Tab shows the wrap to the first.
    for (int i = 0; i < 8; ++i) {
        QueueKey("Tab");
        Step();
        forth.push_back(Focused());
    }
    EXPECT_EQ(forth,
              (std::vector<std::string>{"settings", "restart", "name", "start", "a", "b", "c", "settings"}))
        << "greyed, hidden and covered controls are left out; the last wraps to the first";

    std::vector<std::string> back;
    // Shift goes down once and stays down over three frames, so each Tab has to see a key held
    // since an earlier frame. The focus stands on settings, the first control, so going back wraps
    // to c.
    input().Queue(InputEvent::KeyDown("RightShift"));
    for (int i = 0; i < 3; ++i) {
        QueueKey("Tab");
        Step();
        back.push_back(Focused());
    }
    // Shift must be let go before the popup part, where Tab is meant to go forward.
    input().Queue(InputEvent::KeyUp("RightShift"));
    Step();
    EXPECT_EQ(back, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(panel.clicks.empty()) << "moving the focus presses nothing";

    // A popup over everything: the focus leaves what it covers, and Tab stays inside it.
    SceneObject* popup = Box("popup", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Button* ok = Box("ok", popup, {{0, 0}, {0, 0}, {0, 0}, {300, 900}, {400, 150}})->AddComponent<Button>();
    // The popup covers the focused control, and the focus is dropped in the next frame without a
    // key being pressed.
    Step();
    EXPECT_EQ(Focused(), "");
    // With a single control to reach, the second Tab wraps onto the same one.
    for (int i = 0; i < 2; ++i) {
        QueueKey("Tab");
        Step();
        EXPECT_EQ(Focused(), "ok");
    }
    ok->interactable = false;
    Step();
    EXPECT_EQ(Focused(), "") << "a control greyed out loses the focus";
}

TEST_F(UiTest, ReturnOrSpacePressTheFocusedButtonUntilThePointerIsUsed) {
    FocusPanel panel(canvas);
    QueueKey("Return");
    QueueKey("Space");
    Step();
    EXPECT_TRUE(panel.clicks.empty()) << "with no focus the keys press nothing";
    // The first Tab focuses settings and the second restart.
    Tab(2);
    ASSERT_EQ(Focused(), "restart");
    QueueKey("Return");
    Step();
    QueueKey("Space");
    Step();
    // Comparing the whole map also shows that no other button was clicked. Each key gave exactly
    // one click.
    EXPECT_EQ(panel.clicks, (std::map<std::string, int>{{"restart", 2}}));

    // A press of the pointer anywhere hides the focus, and the keys press nothing.
    Click({1000, 1500});
    EXPECT_EQ(Focused(), "");
    QueueKey("Return");
    QueueKey("Space");
    Step();
    EXPECT_EQ(panel.clicks["restart"], 2);
    Tab();
    // Going on from restart would have given name, so the old place has been forgotten.
    EXPECT_EQ(Focused(), "settings") << "after the pointer, Tab starts again from the first";
}

TEST_F(UiTest, AFocusedTextFieldHasTheKeyboardAndTakesSpaceAsTyping) {
    FocusPanel panel(canvas);
    auto* field = canvas->Find("name")->GetComponent<InputField>();
    Tab(3);
    ASSERT_EQ(Focused(), "name");
    EXPECT_TRUE(field->isFocused());
    // The key and the typed text arrive as separate events. The result holds one space, so the
    // field takes its characters from the text event and the Space key adds none.
    QueueKey("Space");
    QueueText("a b");
    Step();
    EXPECT_EQ(field->text(), "a b");
    EXPECT_TRUE(panel.clicks.empty());
    QueueKey("Tab");
    Step();
    EXPECT_EQ(Focused(), "start");
    EXPECT_FALSE(field->isFocused()) << "the focus takes the keyboard along";

    // Clicked into, a field is where Tab goes on from; Return gives the keyboard back.
    Click({300, 1350});
    ASSERT_TRUE(field->isFocused());
    QueueKey("Tab");
    Step();
    EXPECT_EQ(Focused(), "start");
    Click({300, 1350});
    // Left shift here and right shift in the earlier test: both turn Tab around.
    input().Queue(InputEvent::KeyDown("LeftShift"));
    QueueKey("Tab");
    Step();
    // No frame follows at once, so this waits in the queue and is handled ahead of the next Tab,
    // which therefore goes forward from restart to name.
    input().Queue(InputEvent::KeyUp("LeftShift"));
    EXPECT_EQ(Focused(), "restart");
    Tab();
    ASSERT_EQ(Focused(), "name");
    // In a field Return ends the typing. The final check that no button was clicked shows that the
    // same key press is not passed on to one.
    QueueKey("Return");
    Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(Focused(), "") << "a field that gives the keyboard back loses the focus";
    EXPECT_TRUE(panel.clicks.empty());
}

} // namespace
