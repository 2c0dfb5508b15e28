// The engine's core: handles, callbacks, the frame order, routines, tweens, settings,
// input and resource templates.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/behaviour.h"
#include "engine/data_folder.h"
#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/json_util.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

const std::filesystem::path kCoreAssets = std::filesystem::path(TEST_ASSETS) / "core";

// One list shared by every recorder and every test, made at first use. The fixture empties it, so
// order matters only within a test.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

// Records its life-cycle calls in trace().
class Recorder : public ComponentOf<Recorder, Behaviour> {
public:
    const char* kind() const override { return "Recorder"; }
    // Used by any call that runs before a test sets its own tag, so Awake and OnEnable are
    // recorded under "r".
    std::string tag = "r";
    void Awake() override { trace().push_back(tag + ".Awake"); }
    void OnEnable() override { trace().push_back(tag + ".OnEnable"); }
    void OnDisable() override { trace().push_back(tag + ".OnDisable"); }
    void Start() override { trace().push_back(tag + ".Start"); }
    // Writes the entry before running the hook, so whatever the hook causes comes after "Update"
    // in the trace.
    void Update() override {
        trace().push_back(tag + ".Update");
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override { trace().push_back(tag + ".OnDestroy"); }
    std::function<void()> onUpdate;
};

// A component whose template settings name another object of the same template.
class Probe : public ComponentOf<Probe, Component> {
public:
    const char* kind() const override { return "Probe"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override {
        // The path is resolved while the template is being built, and what is kept is a handle to
        // the object, not the text.
        target = paths.Resolve(json_util::String(j, "target"));
    }
    Ref<SceneObject> target;
};

struct CoreTest : ::testing::Test {
    CoreTest() { trace().clear(); }
    EngineFixture fx{kCoreAssets};
    void Step(int n = 1) { fx.Step(n, 1.0 / 64.0); }
};

TEST_F(CoreTest, DestroyedObjectReadsMissingAtOnceAndIsFreedAtFrameEnd) {
    SceneObject* o = world().CreateObject("a");
    SceneObject* child = world().CreateObject("b", o);
    Ref<SceneObject> ref(o), childRef(child);
    // Counted while both objects live, so the drop of 4 below comes from this one call to Destroy.
    const std::size_t live = object_table::LiveCount();
    // Destroying the parent takes the child with it: both handles read as missing before any frame
    // has ended.
    world().Destroy(o);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world().FindRoot("a"), nullptr);
    EXPECT_EQ(o->name(), "a");                      // memory still valid within the frame
    EXPECT_EQ(object_table::LiveCount(), live - 4); // two objects, two transforms
    Step();
    // A new object never revives an old handle, even in a reused slot.
    world().CreateObject("c");
    EXPECT_FALSE(ref);
}

// Activity is remembered between tree changes; every way the tree changes must show at once.
TEST_F(CoreTest, ActiveInHierarchyFollowsEveryTreeChange) {
    SceneObject* a = world().CreateObject("a");
    SceneObject* b = world().CreateObject("b", a);
    SceneObject* c = world().CreateObject("c", b);
    SceneObject* other = world().CreateObject("other");
    EXPECT_TRUE(c->activeInHierarchy());
    a->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    // c's own flag was on all the time. Under an active parent it counts as active again, although
    // its old ancestor a is still off.
    c->SetParent(other, false);
    EXPECT_TRUE(c->activeInHierarchy());
    other->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    // Switching a on reaches b but must not touch c, which now depends on the inactive "other".
    a->SetActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());

    // A tree built off-world under an inactive top, then copied.
    auto top = std::make_unique<SceneObject>("top", false);
    auto leaf = std::make_unique<SceneObject>("leaf", false);
    SceneObject* leafRaw = leaf.get();
    top->SetActive(false);
    // Asking now makes the leaf remember "active". Joining the inactive top has to throw that
    // answer away, or the next check would still see the old one.
    EXPECT_TRUE(leafRaw->activeInHierarchy());
    top->AddBuiltChild(std::move(leaf));
    EXPECT_FALSE(leafRaw->activeInHierarchy());
    // The copy takes over the inactive state of its top, and its child follows the copy from then
    // on, not the original.
    SceneObject* copy = resources().Instantiate(*top, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->child(0)->activeInHierarchy());
    copy->SetActive(true);
    EXPECT_TRUE(copy->child(0)->activeInHierarchy());
}

TEST_F(CoreTest, DelegatesCompareByObjectAndMethod) {
    struct Target {
        void A() {}
        void B() {}
    } x, y;
    // Two callbacks made separately are equal when object and method both match, so a listener can
    // be removed without keeping the callback that added it.
    EXPECT_EQ(Callback::Of<&Target::A>(&x), Callback::Of<&Target::A>(&x));
    EXPECT_FALSE(Callback::Of<&Target::A>(&x) == Callback::Of<&Target::B>(&x));
    EXPECT_FALSE(Callback::Of<&Target::A>(&x) == Callback::Of<&Target::A>(&y));
    Callback lambda = [] {};
    // A callback from a lambda has no object and method to compare: it equals its own copies but
    // not another lambda, even an empty one. To remove it later, the caller must keep a copy.
    Callback copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_FALSE(lambda == Callback([] {}));
}

TEST_F(CoreTest, EventRunsTheListAsItStoodWhenTheCallBegan) {
    Event<> ev;
    std::vector<int> calls;
    // Declared before "first", which captures it in order to remove it.
    Callback second = [&] { calls.push_back(2); };
    Callback first = [&] {
        calls.push_back(1);
        ev.Remove(second);                             // still called in this pass
        ev.Add(Callback([&] { calls.push_back(3); })); // first called next pass
    };
    ev.Add(first);
    ev.Add(second);
    ev();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    ev();
    // The second pass sees the list the first one left: "first" and the added 3. It adds yet
    // another 3, which is not called before a third pass.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

// Work bound to an object dies with it: a delegate of its method, a lambda bound to it, an
// event's listener, a tween's completion and a tween bound to it; one bound to nothing or to
// an object already gone never runs. A new object in a freed one's place is not taken for it.
TEST_F(CoreTest, WorkBoundToAnObjectIsDroppedOnceItIsGone) {
    struct Owner : Object {
        int hits = 0;
        void Hit() { ++hits; }
    };
    int lambdaHits = 0, completions = 0, listened = 0, tweened = 0;
    auto owner = std::make_unique<Owner>();
    Callback method = Callback::Of<&Owner::Hit>(owner.get());
    Callback bound = Callback::Bound(owner.get(), [&] { ++lambdaHits; });
    Event<> ev;
    ev.Add(Callback::Bound(owner.get(), [&] { ++listened; }));
    ev.Add(Callback([&] { ++listened; }));
    SceneObject* o = world().CreateObject("o");
    auto& tw = engine::Engine::Get().tweens();
    tw.Move(o->transform(), glm::vec3(1), 0.25f).OnComplete(Callback::Bound(owner.get(), [&] {
        ++completions;
    }));
    tw.Value(0, 1, 0.25f, [&](float) { ++tweened; }).BindTo(owner.get());
    method();
    bound();
    EXPECT_EQ(owner->hits, 1);
    EXPECT_EQ(lambdaHits, 1);
    EXPECT_TRUE(method.Alive() && bound.Alive());

    owner.reset();
    const int tweenedBefore = tweened;
    method();
    bound();
    ev();
    Step(32);
    EXPECT_FALSE(method.Alive() || bound.Alive());
    EXPECT_EQ(lambdaHits, 1);
    EXPECT_EQ(listened, 1) << "only the unbound listener runs";
    EXPECT_EQ(ev.Size(), 1u) << "the dead listener leaves the list";
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweened, tweenedBefore);
    EXPECT_FLOAT_EQ(o->transform()->position().x, 1.0f) << "the move itself goes on";

    int never = 0;
    Callback::Bound(nullptr, [&] { ++never; })();
    world().Destroy(o);
    Callback::Bound(o, [&] { ++never; })();
    EXPECT_EQ(never, 0);

    // The table reuses freed slots: the same slot, another generation, another identity.
    auto first = std::make_unique<Owner>();
    Owner* at = first.get();
    Callback old = Callback::Of<&Owner::Hit>(at);
    first.reset();
    auto second = std::make_unique<Owner>();
    EXPECT_FALSE(old == Callback::Of<&Owner::Hit>(second.get()));
}

TEST_F(CoreTest, LifeCycleOrder) {
    SceneObject* o = world().CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    // Both calls have already happened when AddComponent returns; Start waits for the next frame
    // and comes ahead of the first Update.
    EXPECT_EQ(trace(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    trace().clear();
    Step();
    EXPECT_EQ(trace(), (std::vector<std::string>{"r.Start", "r.Update"}));
    trace().clear();
    o->SetActive(false);
    Step();
    o->SetActive(true);
    // The frame stepped while inactive records no Update, and coming back repeats neither Awake
    // nor Start.
    EXPECT_EQ(trace(), (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
    trace().clear();
    // Destroys the component alone, not its object. The trace is read after the frame, so it fixes
    // the order of the two calls but not the moment they run.
    world().Destroy(r);
    Step();
    EXPECT_EQ(trace(), (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(CoreTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    SceneObject* o = world().CreateObject("o");
    auto* a = o->AddComponent<Recorder>();
    a->tag = "a";
    Step();
    trace().clear();
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        o->AddComponent<Recorder>()->tag = "b";
    };
    Step();
    Step();
    // Awake runs inside AddComponent, before the tag is set.
    EXPECT_EQ(trace(), (std::vector<std::string>{"a.Update", "r.Awake", "r.OnEnable", "b.Start", "a.Update",
                                                 "b.Update"}));
}

Routine Script(std::vector<std::string>& out, double seconds) {
    out.push_back("begin@" + std::to_string(time().frameCount));
    co_await NextFrame();
    out.push_back("next@" + std::to_string(time().frameCount));
    co_await WaitForSeconds(seconds);
    out.push_back("waited@" + std::to_string(time().frameCount));
    co_await EndOfFrame();
    out.push_back("end@" + std::to_string(time().frameCount));
}

TEST_F(CoreTest, RoutinesWaitForFramesSecondsAndTheEndOfTheFrame) {
    auto* r = world().CreateObject("o")->AddComponent<Recorder>();
    // Moves the frame count to 1, so that a routine begun between frames shows which frame it
    // counts itself in.
    Step(); // frame 1
    std::vector<std::string> out;
    r->StartRoutine(Script(out, 0.5));
    // StartRoutine runs the body at once, up to its first wait, without needing a frame.
    EXPECT_EQ(out, (std::vector<std::string>{"begin@1"}));
    Step(); // frame 2: next frame
    // 0.5 s at 1/64 s per frame is 32 frames after frame 2.
    Step(31);
    // Frame 33, one short of the half second: still only the first two entries.
    EXPECT_EQ(out.size(), 2u);
    Step();
    // The end-of-frame wait is reached in frame 34 and also over in frame 34, since it comes later
    // in the same frame than the waits for seconds.
    EXPECT_EQ(out, (std::vector<std::string>{"begin@1", "next@2", "waited@34", "end@34"}));
    // A routine that ran to its end is taken off the list, not kept as finished.
    EXPECT_EQ(engine::Engine::Get().routines().Count(), 0u);
}

TEST_F(CoreTest, RoutinesStopWithTheirObject) {
    SceneObject* o = world().CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    int ticks = 0;
    // The routine reaches ticks through the lambda object, which a coroutine does not copy. So the
    // lambda has to be a named variable that lives as long as the routine runs.
    auto counter = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    };
    r->StartRoutine(counter());
    // The start itself only reaches the first wait, so two frames give two ticks.
    Step(2);
    EXPECT_EQ(ticks, 2);
    o->SetActive(false);
    Step(2);
    EXPECT_EQ(ticks, 2);
    o->SetActive(true);
    r->StartRoutine(counter());
    world().Destroy(o);
    Step(2);
    EXPECT_EQ(ticks, 2);
    // Both routines are gone from the list, not just paused: the loop has no end of its own, so
    // only the loss of its object can finish it.
    EXPECT_EQ(engine::Engine::Get().routines().Count(), 0u);
}

TEST_F(CoreTest, TweensMoveAndCompleteOnce) {
    SceneObject* o = world().CreateObject("o");
    int done = 0;
    engine::Engine::Get()
        .tweens()
        .Move(o->transform(), glm::vec3(4, 0, 0), 0.5f)
        .SetEase(Ease::Linear)
        .OnComplete([&] { ++done; });
    // 16 of the 32 frames in 0.5 s. The linear ease makes the position follow the time, 2 of 4
    // units.
    Step(16); // halfway
    EXPECT_NEAR(o->transform()->position().x, 2.0f, 1e-4);
    Step(16);
    EXPECT_FLOAT_EQ(o->transform()->position().x, 4.0f);
    // Frames past the end must not call back again.
    Step(4);
    EXPECT_EQ(done, 1);
}

// A tween ends, and calls back, in the very frame its time is up, at the game's step as at
// an exact binary one, a zero-length one at the first step; a callback that kills its own
// tween is not run a second time.
TEST_F(CoreTest, TweensEndInTheFrameTheirTimeIsUp) {
    struct Case {
        double step;
        float duration;
        int frames;
    };
    // Frames are the duration over the step. At 1/60 s rounding matters: 0.1f is really about
    // 0.1000000015, so six steps add up to slightly less, and a strict comparison in doubles would
    // end the tween one frame late.
    for (const Case c : {Case{1.0 / 60, 0.0f, 1}, Case{1.0 / 60, 0.1f, 6}, Case{1.0 / 60, 0.5f, 30},
                         Case{1.0 / 64, 0.0f, 1}, Case{1.0 / 64, 0.25f, 16}}) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at " << 1.0 / c.step << " steps a second");
        int done = 0;
        float last = -1.0f;
        // Has to exist before the chain, as the callback captures it, yet it is filled only when
        // the chain returns. A zero-length tween must therefore not complete while it is being
        // made.
        Tween self;
        self = engine::Engine::Get()
                   .tweens()
                   .Value(0, 1, c.duration, [&](float v) { last = v; })
                   .SetEase(Ease::Linear)
                   .OnComplete([&] {
                       ++done;
                       self.Kill(true);
                   });
        // For the zero-length cases this steps no frames at all, so the next check shows that
        // nothing has called back yet.
        fx.Step(c.frames - 1, c.step);
        EXPECT_EQ(done, 0);
        fx.Step(1, c.step);
        EXPECT_EQ(done, 1);
        // The last value handed over is the end value itself, however the steps were rounded.
        EXPECT_FLOAT_EQ(last, 1.0f);
        fx.Step(2, c.step);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(self.IsActive());
    }
}

TEST_F(CoreTest, TweenOfADestroyedObjectEndsSilently) {
    SceneObject* o = world().CreateObject("o");
    int done = 0;
    engine::Engine::Get().tweens().Move(o->transform(), glm::vec3(1), 0.1f).OnComplete([&] { ++done; });
    world().Destroy(o);
    // Ten frames are about 0.156 s, longer than the tween's 0.1 s, so its end would have come by
    // now.
    Step(10);
    EXPECT_EQ(done, 0);
    // The tween was dropped, not left waiting for a target that is gone.
    EXPECT_EQ(engine::Engine::Get().tweens().activeCount(), 0u);
}

TEST_F(CoreTest, ValueTweenFollowsScaledOrRealTime) {
    float scaled = 0, real = 0;
    auto& tw = engine::Engine::Get().tweens();
    tw.Value(0, 10, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on the real clock; the other follows the scaled one.
    tw.Value(0, 10, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    time().timeScale = 0.5f;
    // 32 frames are 0.5 s of real time and, at half speed, 0.25 s of game time: 5 and 2.5 on the
    // way from 0 to 10 in 1 s.
    Step(32);
    EXPECT_NEAR(scaled, 2.5f, 1e-4);
    EXPECT_NEAR(real, 5.0f, 1e-4);
}

TEST_F(CoreTest, SettingsReadAbsentAsZeroAndSaveAtTheEndOfAChangingFrame) {
    Settings& s = settings();
    EXPECT_EQ(s.GetInt("none"), 0);
    EXPECT_EQ(s.GetString("none"), "");
    s.SetString("name", "x");
    EXPECT_EQ(s.GetInt("name"), 0); // another type reads as absent
    const auto file = fx.dataDir() / "settings.json";
    // Setting a value changes memory only; nothing is on disk until a frame ends.
    EXPECT_FALSE(std::filesystem::exists(file));
    s.SetInt("MyMoney", 7);
    s.SetFloat("f", 1.5f);
    Step();
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto stamp = std::filesystem::last_write_time(file);
    // Setting the value a key already has does not count as a change, so the time of the last
    // write stays the same.
    s.SetInt("MyMoney", 7); // no change, no write
    Step();
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp);

    // A separate object that knows only what is in the file, so the checks do not read the values
    // still in memory.
    Settings again;
    ASSERT_TRUE(again.Load(file));
    EXPECT_EQ(again.GetInt("MyMoney"), 7);
    EXPECT_FLOAT_EQ(again.GetFloat("f"), 1.5f);
    EXPECT_EQ(again.GetString("name"), "x");
}

// A save replaces the file whole (a crash mid-save leaves the old one), and forgetting every
// key is a change that is saved like any other.
TEST_F(CoreTest, SettingsSaveReplacesTheFileAndDeletingAllIsSaved) {
    Settings& s = settings();
    const auto file = fx.dataDir() / "settings.json";
    s.SetInt("MyMoney", 7);
    Step();
    // A second name for the old file: written in place, it would change too.
    const auto alias = fx.dataDir() / "old-settings.json";
    // Both names now lead to the same file data. A save that puts a new file in place moves only
    // the first name, so the alias goes on showing 7.
    std::filesystem::create_hard_link(file, alias);
    s.SetInt("MyMoney", 8);
    Step();
    Settings old, now;
    ASSERT_TRUE(old.Load(alias));
    ASSERT_TRUE(now.Load(file));
    EXPECT_EQ(old.GetInt("MyMoney"), 7);
    EXPECT_EQ(now.GetInt("MyMoney"), 8);

    s.DeleteAll();
    Step();
    Settings after;
    ASSERT_TRUE(after.Load(file));
    EXPECT_FALSE(after.HasKey("MyMoney"));
}

// Settings that cannot be written are tried again every changing frame, said in the log at
// most once a minute with the reason, and known to the engine until a save works again. A
// failed save is the player's to hear of, not a fault of the program: a warning, no error.
TEST_F(CoreTest, AFailingSaveIsLoggedOnceAMinuteAndRemembered) {
    // A folder in the temporary file's place fails even for root.
    const auto blocker = fx.dataDir() / "settings.json.tmp";
    std::filesystem::create_directory(blocker);
    const std::uint64_t from = log().Count();
    for (int frame = 0; frame < 60 * 130; ++frame) {
        settings().SetInt("MyMoney", frame);
        fx.Step(1, 1.0 / 60);
    }
    std::vector<std::string> told;
    for (const LogEntry& e : log().Since(from)) {
        EXPECT_LT(e.type, LogType::Error) << e.text;
        if (e.text.find("progress will not be saved") != std::string::npos) told.push_back(e.text);
    }
    ASSERT_EQ(told.size(), 3u); // at 0, 60 and 120 s
    EXPECT_NE(told[0].find("settings.json"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(": Is a directory"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("more saves failed in the last minute"), std::string::npos) << told[1];
    EXPECT_FALSE(engine::Engine::Get().saveError().empty());

    std::filesystem::remove(blocker);
    fx.Step(1, 1.0 / 60);
    EXPECT_EQ(engine::Engine::Get().saveError(), "");
    Settings saved;
    ASSERT_TRUE(saved.Load(fx.dataDir() / "settings.json"));
    EXPECT_EQ(saved.GetInt("MyMoney"), 60 * 130 - 1);
}

// A settings file that cannot be used, broken or far larger than any the game writes, is
// kept aside for the player and never overwritten.
TEST_F(CoreTest, BrokenSettingsFileIsKeptAside) {
    // Valid JSON, so only its size can be the reason to refuse it: the padding alone is as long as
    // the limit.
    const std::string oversized =
        "{\"MyMoney\": 3, \"pad\": \"" + std::string(kMaxSavedFileBytes, 'x') + "\"}";
    // Writing it back would recurse through every level.
    const std::string deep =
        "{\"MyMoney\": 3, \"deep\": " + std::string(200'000, '[') + std::string(200'000, ']') + "}";
    for (const std::string& text : {std::string("{ \"MyMoney\": 3,"), oversized, deep}) {
        // A new folder for each text, so the count of kept files below starts from zero.
        testing_support::TempDir dir;
        const auto file = dir.path() / "settings.json";
        std::ofstream(file) << text;
        Settings s;
        std::string error;
        EXPECT_FALSE(s.Load(file, &error));
        EXPECT_NE(error.find("kept as"), std::string::npos) << error;
        // Even where the text holds a readable 3, nothing of a refused file is taken over.
        EXPECT_EQ(s.GetInt("MyMoney"), 0);
        int kept = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("settings.json.broken-")) ++kept;
        EXPECT_EQ(kept, 1);
    }
}

// A number past the float range would read as infinite and be written back as null: it is
// kept as a value of another kind, written back as it was.
TEST_F(CoreTest, SettingsPastTheFloatRangeAreKeptAsTheyWere) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "settings.json";
    // The largest float is about 3.4028e38: 1e39 lies beyond it, -3.4e38 just inside.
    std::ofstream(file) << R"({"huge": 1e39, "low": -3.4e38, "f": 1.5})";
    Settings s;
    ASSERT_TRUE(s.Load(file));
    EXPECT_EQ(s.KindOf("huge"), Settings::Kind::Other);
    // A value of another kind reads as absent, so the caller's fallback comes back and not
    // infinity.
    EXPECT_EQ(s.GetFloat("huge", 7.0f), 7.0f);
    EXPECT_EQ(s.KindOf("low"), Settings::Kind::Float);
    // Nothing was set since loading, yet the file is written again, so the checks below see what a
    // save makes of each number.
    ASSERT_TRUE(s.Save());
    std::string text;
    ASSERT_TRUE(ReadFile(file, text));
    const nlohmann::json saved = nlohmann::json::parse(text);
    EXPECT_EQ(saved["huge"], 1e39);
    EXPECT_FLOAT_EQ(saved["low"].get<float>(), -3.4e38f);
    EXPECT_EQ(saved["f"], 1.5);
}

TEST(JsonUtil, AWholeNumberPastTheIntRangeKeepsTheFallback) {
    struct Case {
        nlohmann::json value;
        int read;
    };
    // Fractions are cut toward zero, so -2.9 reads as -2. The values past either end differ by as
    // little as 1 from the int range; 4294967297 is 2^32 + 1 and would become 1 in a plain 32-bit
    // cut. A number in quotes is not converted. The fallback 5 matches none of these.
    for (const Case& c : {Case{7, 7}, Case{-7, -7}, Case{2.9, 2}, Case{-2.9, -2}, Case{INT_MAX, INT_MAX},
                          Case{INT_MIN, INT_MIN}, Case{2147483648LL, 5}, Case{-2147483649LL, 5},
                          Case{4294967297ULL, 5}, Case{1e10, 5}, Case{-1e10, 5}, Case{"7", 5}}) {
        EXPECT_EQ(json_util::Int(nlohmann::json{{"n", c.value}}, "n", 5), c.read) << c.value;
    }
}

// Arrays and objects count outside strings only; the game's own files nest a dozen levels.
TEST(JsonUtil, TextNestedPastTheLimitReadsAsDiscardedWithTheReason) {
    auto arrays = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    auto objects = [](int levels) {
        std::string text;
        // Starts at 1 because the innermost "{}" is a level itself: objects(3) is two opened
        // objects around it, closed by two braces.
        for (int i = 1; i < levels; ++i)
            text += "{\"a\": ";
        return text + "{}" + std::string(levels - 1, '}');
    };
    const int max = json_util::kMaxDepth;
    struct Case {
        std::string text;
        bool read;
    };
    // The limit itself is still allowed, one more is not. The last two texts hold 1000 brackets
    // inside a string; in the final one an escaped quote comes first, which must not be taken for
    // the end of the string.
    for (const Case& c : {Case{arrays(max), true}, Case{arrays(max + 1), false}, Case{objects(max), true},
                          Case{objects(max + 1), false}, Case{"[\"" + std::string(1000, '[') + "\"]", true},
                          Case{"[\"\\\"" + std::string(1000, '{') + "\"]", true}}) {
        std::string why;
        const nlohmann::json j = json_util::Parse(c.text, &why);
        EXPECT_EQ(!j.is_discarded(), c.read) << c.text.substr(0, 20);
        if (!c.read) {
            EXPECT_NE(why.find("levels deep"), std::string::npos) << why;
        }
    }
    // Text that simply breaks off gets its own reason, so the two kinds of refusal can be told
    // apart.
    std::string why;
    EXPECT_TRUE(json_util::Parse("{\"a\": ", &why).is_discarded());
    EXPECT_EQ(why, "is not valid JSON");
}

// Building a template recurses once per level of it.
TEST(Resources, ATemplateNestedPastTheLimitIsRefused) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Obj");
    std::string deep;
    // Every round opens an object and an array, so the file nests twice as deep as the number of
    // rounds.
    for (int i = 0; i < 100'000; ++i)
        deep += "{\"children\": [";
    deep += "{}";
    for (int i = 0; i < 100'000; ++i)
        deep += "]}";
    std::ofstream(dir.path() / "Obj/Deep.json") << deep;
    // Stands alone, without an engine; only the log is shared, hence the mark taken next.
    Resources resources(dir.path());
    const std::uint64_t from = log().Count();
    EXPECT_EQ(resources.Load("Obj/Deep"), nullptr);
    const std::vector<LogEntry> lines = log().Since(from);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("resource Obj/Deep: nests arrays and objects"), std::string::npos)
        << lines.back().text;
}

// Whole files up to the limit; past it, or missing, a reason that names the file.
TEST(FileRead, ReadsUpToItsLimitAndNamesWhatItRefuses) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "data.json";
    std::ofstream(file) << std::string(1000, 'a');
    struct Case {
        std::filesystem::path file;
        std::uintmax_t limit;
        bool read;
        const char* why;
    };
    // The limit is inclusive: 1000 bytes pass at 1000 and fail at 999.
    for (const Case& c : {Case{file, 1000, true, ""}, Case{file, 999, false, "larger than 999 bytes"},
                          Case{dir.path() / "none.json", 1000, false, "No such file"}}) {
        std::string text, error;
        EXPECT_EQ(ReadFile(c.file, text, &error, c.limit), c.read) << c.limit;
        // A refused read leaves the text empty, with no part of the file in it.
        EXPECT_EQ(text.size(), c.read ? 1000u : 0u);
        if (!c.read) {
            // rfind from position 0 only matches at the very start, so the reason must begin with
            // the file's path.
            EXPECT_EQ(error.rfind(c.file.string() + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
}

// A named pipe, a folder or a device in a file's place is refused at once with what it is, never
// waited on: nothing will ever write into the pipe.
TEST(FileRead, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    testing_support::TempDir dir;
    const auto pipe = dir.path() / "settings.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto folder = dir.path() / "window.json";
    std::filesystem::create_directory(folder);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {pipe, "is not a regular file \\(a named pipe\\)"},
        {folder, "is not a regular file \\(a folder\\)"},
        {"/dev/zero", "is not a regular file \\(a device\\)"}};
    for (const auto& [file, why] : cases) {
        auto read = [&file = file] {
            // A read that waits ends here as a failure rather than stopping the tests.
            ::alarm(30);
            std::string text, error;
            const bool done = ReadFile(file, text, &error);
            std::fputs(error.c_str(), stderr);
            std::_Exit(done ? 1 : 0);
        };
        EXPECT_EXIT(read(), ::testing::ExitedWithCode(0), file.filename().string() + ": " + why) << file;
    }
}

// The same for the temporary file a save goes through: no save waits on a pipe, nor pours the
// file into one, and the saved file stays as it was.
TEST(FileWrite, ANamedPipeInTheTemporarysPlaceFailsTheSaveAtOnce) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "settings.json";
    ASSERT_TRUE(WriteFileAtomic(file, "{\"old\": 1}"));
    ASSERT_EQ(::mkfifo((dir.path() / "settings.json.tmp").c_str(), 0600), 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto save = [&] {
        ::alarm(30);
        std::string error;
        const bool written = WriteFileAtomic(file, "{\"new\": 2}", &error);
        std::fputs(error.c_str(), stderr);
        std::_Exit(written ? 1 : 0);
    };
    EXPECT_EXIT(save(), ::testing::ExitedWithCode(0), "cannot write .*settings.json.tmp");
    std::string text;
    ASSERT_TRUE(ReadFile(file, text));
    EXPECT_EQ(text, "{\"old\": 1}");
}

// A temporary file left longer by an earlier save that stopped half way is written over whole:
// the saved file is the new text and nothing of the old.
TEST(FileWrite, ALeftoverTemporaryIsWrittenOverWhole) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "settings.json";
    std::ofstream(dir.path() / "settings.json.tmp")
        << "{\"MyMoney\": 123456789, \"pad\": \"" << std::string(4000, 'x') << "\"}";
    ASSERT_TRUE(WriteFileAtomic(file, "{}\n"));
    std::string text;
    ASSERT_TRUE(ReadFile(file, text));
    EXPECT_EQ(text, "{}\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
}

// A save that the system stops half way (here the size a process may write, which holds for root
// too) leaves the old file whole and no temporary behind, and says which file and why.
TEST(FileWrite, ASaveCutShortLeavesTheOldFileWhole) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "HB_Data_1.0.json";
    const std::string old = "{\"userID\": 412345}\n";
    ASSERT_TRUE(WriteFileAtomic(file, old));
    const std::string longer = "{\"pad\": \"" + std::string(64 * 1024, 'x') + "\"}\n";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto save = [&] {
        // Past 4 KiB a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        std::string error;
        const bool written = WriteFileAtomic(file, longer, &error);
        std::fputs(error.c_str(), stderr);
        std::_Exit(written ? 1 : 0);
    };
    EXPECT_EXIT(save(), ::testing::ExitedWithCode(0), "cannot write .*HB_Data_1.0.json: File too large$");
    std::string text;
    ASSERT_TRUE(ReadFile(file, text));
    EXPECT_EQ(text, old);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "HB_Data_1.0.json.tmp"));
}

// Of each file only the newest copies kept aside stay, so a file found broken at every launch
// does not fill the folder; copies of other files, and files that only look like copies, stay.
TEST(KeepAside, KeepsTheNewestCopiesOfEachFile) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "settings.json";
    auto write = [](const std::filesystem::path& f, const std::string& text) { std::ofstream(f) << text; };
    // From launches long ago.
    for (const char* stamp : {"1000", "2000", "2000-2", "3000"})
        write(dir.path() / ("settings.json.broken-" + std::string(stamp)), "old");
    write(dir.path() / "settings.json.broken-notes", "the player's");
    write(dir.path() / "window.json.broken-1000", "another file's");
    // More than ten in one second, so the numbers after the time count as numbers.
    constexpr int kLaunches = 12;
    for (int launch = 0; launch < kLaunches; ++launch) {
        write(file, "launch " + std::to_string(launch));
        const auto aside = KeepFileAside(file, launch % 2 ? Aside::Copy : Aside::Move);
        ASSERT_FALSE(aside.empty()) << launch;
        EXPECT_TRUE(std::filesystem::exists(aside)) << launch;
    }
    std::multiset<std::string> kept, others;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        std::string text;
        ReadFile(e.path(), text);
        const std::string name = e.path().filename().string();
        (name.starts_with("settings.json.broken-") && name != "settings.json.broken-notes" ? kept : others)
            .insert(text);
    }
    EXPECT_EQ(kept.size(), kKeptAsideCopies);
    EXPECT_EQ(kept,
              (std::multiset<std::string>{"launch 7", "launch 8", "launch 9", "launch 10", "launch 11"}));
    EXPECT_EQ(others, (std::multiset<std::string>{"launch 11", "the player's", "another file's"}));
}

TEST_F(CoreTest, KeyEdgesLastOneFrame) {
    Input& in = input();
    // A queued event has no effect until the next frame takes it in.
    in.Queue(InputEvent::KeyDown("Q"));
    Step();
    EXPECT_TRUE(in.GetKeyDown("Q"));
    EXPECT_TRUE(in.GetKey("Q"));
    // With no new event the key still counts as held, but it no longer counts as just pressed.
    Step();
    EXPECT_FALSE(in.GetKeyDown("Q"));
    EXPECT_TRUE(in.GetKey("Q"));
    in.Queue(InputEvent::KeyUp("Q"));
    Step();
    EXPECT_TRUE(in.GetKeyUp("Q"));
    EXPECT_FALSE(in.GetKey("Q"));
}

TEST_F(CoreTest, TemplatesInstantiateNestedTemplatesAndResolvePaths) {
    // The kind must be known before the template is built, as the factory is looked up by the
    // "type" name in it.
    ComponentRegistry::Register("Probe", [] { return std::make_unique<Probe>(); });
    auto t = resources().Load<Template>("Obj/Heap");
    ASSERT_TRUE(t);
    SceneObject* heap = resources().Instantiate(*t, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0), nullptr);
    ASSERT_NE(heap, nullptr);
    SceneObject* first = heap->Find("Box/first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->layer(), 8);
    EXPECT_EQ(first->transform()->position(), glm::vec3(10, 0, 0)); // the entry's pos wins
    EXPECT_FALSE(heap->Find("Box/second")->activeSelf());
    // An offset of (1, 2, 3) from the heap's own place at (10, 0, 0), so moving the root moves
    // what is nested in it.
    EXPECT_EQ(heap->Find("Box/second")->transform()->position(), glm::vec3(11, 2, 3));
    auto* probe = heap->Find("Box/probe")->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // The target lies inside a nested template, and the handle points at the object in this very
    // instance, so each copy of the heap refers to its own parts.
    EXPECT_EQ(probe->target.get(), heap->Find("Box/first/box:box_0"));
}

TEST_F(CoreTest, MissingBrokenAndOutsideResourcesLoadAsNothing) {
    // The third path leads out of the asset folder and back to its own "Obj/Item": it is refused
    // for leaving, not because no such file is there.
    for (const char* path : {"Obj/None", "Obj/Broken", "../core/Obj/Item", "/etc/passwd", ""})
        EXPECT_EQ(resources().Load(path), nullptr) << path;
    auto loop = resources().Load<Template>("Obj/Loop");
    ASSERT_TRUE(loop);
    // This template loads well; it is only refused when it is to be instantiated, with null as the
    // answer.
    EXPECT_EQ(resources().Instantiate(*loop), nullptr);
    auto m = resources().Load<Material>("Obj/Tint");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
}

TEST_F(CoreTest, AMissLeavesADebugLineThatStderrLeavesOut) {
    const std::vector<std::string> paths = {"Obj/None", "../core/Obj/Item", ""};
    log().SetEcho(true, LogType::Log);
    testing::internal::CaptureStderr();
    for (const std::string& path : paths)
        resources().Load(path);
    // Proves that the echo was on. Without this line an empty capture would pass even if nothing
    // were ever echoed.
    log().Info("shown");
    const std::string echoed = testing::internal::GetCapturedStderr();
    log().SetEcho(false);
    EXPECT_EQ(echoed, "[log] shown\n");
    std::vector<std::string> lines;
    // Reads the log from its start, so the count below also requires that no Debug line was there
    // before the three misses.
    for (const LogEntry& e : log().Since(0))
        if (e.type == LogType::Debug) lines.push_back(e.text);
    ASSERT_EQ(lines.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(lines[i].rfind("resource \"" + paths[i] + "\": ", 0), 0u) << lines[i];
}

TEST_F(CoreTest, UnloadUnusedDropsOnlyWhatNothingHolds) {
    auto held = resources().Load<Template>("Obj/Item");
    // The returned pointer is dropped at once, so only the cache still holds this template.
    resources().Load<Template>("Obj/Heap");
    resources().UnloadUnused();
    EXPECT_EQ(resources().cachedCount(), 1u);
    // The same object comes back, so it was served from the cache and not read again.
    EXPECT_EQ(resources().Load<Template>("Obj/Item"), held);
}

TEST_F(CoreTest, TheSeedReplaysTheRandomSource) {
    Random a, b;
    a.Seed(42);
    b.Seed(42);
    for (int i = 0; i < 100; ++i) {
        // The upper bound is left out: 0 to 9 can come up. With both ends equal, as below, the
        // result is that one value.
        const int x = a.Range(0, 10);
        EXPECT_EQ(x, b.Range(0, 10));
        EXPECT_TRUE(x >= 0 && x < 10);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(DataFolder, AFolderTheGameMakesIsTheOwnersAloneAndOneThatWasThereKeepsItsRights) {
    testing_support::TempDir dir;
    namespace fs = std::filesystem;
    // Neither of the two folders exists, so the parent has to be made as well.
    const fs::path made = dir.path() / "made" / "tripleheap";
    ASSERT_TRUE(PrepareDataFolder(made, nullptr));
    // The mask leaves only the read, write and execute rights, so a set-group bit inherited from
    // the parent folder does not disturb the comparison.
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    const fs::path there = dir.path() / "there";
    fs::create_directory(there);
    fs::permissions(there, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_TRUE(PrepareDataFolder(there, nullptr));
    EXPECT_EQ(fs::status(there).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// A data folder that cannot be made says why, in the system's words.
TEST(DataFolder, AFolderThatCannotBeMadeSaysWhy) {
    testing_support::TempDir dir;
    const auto plain = dir.path() / "plain";
    std::ofstream(plain) << "a file";
    for (const std::filesystem::path& folder : {plain, plain / "tripleheap"}) {
        std::string error;
        EXPECT_FALSE(PrepareDataFolder(folder, &error));
        EXPECT_EQ(error, "cannot create the data folder " + folder.string() + ": " + std::strerror(ENOTDIR));
    }
}

// A data folder that cannot be written is said once at the start, and the saves that fail in
// the minute after are not said again; nothing is unsaved until a save fails.
TEST(DataFolder, AnUnwritableFolderIsSaidAtTheStartAndTheFailuresAfterItAreNot) {
    testing_support::TempDir dir;
    const auto plain = dir.path() / "plain";
    std::ofstream(plain) << "a file";
    log().Clear();
    EngineConfig config;
    // A folder inside a file: nothing can be made in it, for root too.
    config.dataDir = plain / "tripleheap";
    Engine run(config);
    EXPECT_EQ(run.saveError(), "");
    for (int frame = 0; frame < 60 * 59; ++frame) {
        run.settings().SetInt("MyMoney", frame);
        run.Frame(1.0 / 60);
    }
    std::vector<std::string> told;
    for (const LogEntry& e : log().Since(0))
        if (e.text.find("progress will not be saved") != std::string::npos) told.push_back(e.text);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "cannot write " + config.dataDir.string() + ": " + std::strerror(ENOTDIR) +
                           "; progress will not be saved");
    EXPECT_NE(run.saveError().find("settings.json"), std::string::npos) << run.saveError();
}

TEST(DataFolder, FollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because a later setenv may overwrite the text getenv pointed to. The old pointers
    // serve below only to tell whether a variable was set at all.
    const std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(DefaultDataFolder("tripleheap"), std::filesystem::path("/data/xdg/tripleheap"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1); // not absolute: ignored, as the standard says
    EXPECT_EQ(DefaultDataFolder("tripleheap"), std::filesystem::path("/home/player/.local/share/tripleheap"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataFolder("tripleheap"), std::filesystem::path("/home/player/.local/share/tripleheap"));
    if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", keepHome.c_str(), 1);
}

int g_filesNoted = 0;
void NoteFile() {
    ++g_filesNoted;
}

// A platform that keeps files in memory hears of each one kept: written, or set aside.
TEST(FileWriteObserver, HearsOfEachFileWrittenOrKeptAsideAndOfNoFailure) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.path() / "settings.json";
    const std::filesystem::path plain = dir.path() / "plain";
    std::ofstream(plain) << "a file, so nothing can be made inside it";
    // A path below a plain file cannot be created whatever rights the user has, so the write fails
    // even for root.
    const std::filesystem::path unwritable = plain / "inside";
    SetFileWriteObserver(&NoteFile);
    struct Case {
        const char* what;
        std::function<bool()> act;
        int noted;
    };
    // The cases build on one another: the copy leaves settings.json where it is, so the move after
    // it still finds the file. Each action returns true when it went as expected, which for the
    // last two means that it failed.
    const Case cases[] = {
        {"written", [&] { return WriteFileAtomic(file, "{}"); }, 1},
        {"written again", [&] { return WriteFileAtomic(file, "{\"a\":1}"); }, 1},
        {"copied aside", [&] { return !KeepFileAside(file, Aside::Copy).empty(); }, 1},
        {"moved aside", [&] { return !KeepFileAside(file, Aside::Move).empty(); }, 1},
        {"a write that fails", [&] { return !WriteFileAtomic(unwritable, "{}"); }, 0},
        {"nothing there to keep", [&] { return KeepFileAside(dir.path() / "gone", Aside::Move).empty(); }, 0},
    };
    for (const Case& c : cases) {
        // Set back before each case, so the number is that of one action and not a running total.
        g_filesNoted = 0;
        EXPECT_TRUE(c.act()) << c.what;
        EXPECT_EQ(g_filesNoted, c.noted) << c.what;
    }
    // The observer outlasts this test unless it is taken out, and later writes would still call
    // it.
    SetFileWriteObserver(nullptr);
    g_filesNoted = 0;
    EXPECT_TRUE(WriteFileAtomic(file, "{}"));
    EXPECT_EQ(g_filesNoted, 0) << "with none set";
}

} // namespace
