// Loading a scene over frames: a root a frame, held at nine tenths, then put in place of the
// scene at the end of the frame that allows it.
#include <gtest/gtest.h>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/json_util.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Steps the engine one frame at a time through a scene change and checks progress, the objects
// found in the world and a log of probe callbacks. Probes write to this one shared list, so the
// fixture empties it before each test. Entries read tag.callback@frame, which pins both the order
// and the frame of each callback.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// Records when it wakes, starts and goes, with the frame.
class SceneProbe : public ComponentOf<SceneProbe, Behaviour> {
public:
    const char* kind() const override { return "SceneProbe"; }
    void Configure(const nlohmann::json& j, const PathResolver&) override {
        tag = json_util::String(j, "tag");
    }
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }
    std::string tag;

private:
    void Note(const char* what) {
        events().push_back(tag + "." + what + "@" + std::to_string(time().frameCount));
    }
};

struct SceneLoadTest : ::testing::Test {
    SceneLoadTest() {
        // The fixture member is built before this body runs, so the engine is already there. The
        // probe kind has to be registered before the scene that names it is loaded.
        events().clear();
        ComponentRegistry::Register("SceneProbe", [] { return std::make_unique<SceneProbe>(); });
        EXPECT_TRUE(fx.engine().LoadScene("First"));
        fx.Step(1);
        // Drops what the first scene's probes wrote while starting, so that a test sees just its
        // own events. Frame 1 has been used up by now.
        events().clear();
    }
    EngineFixture fx{std::filesystem::path(TEST_ASSETS) / "core"};
};

TEST_F(SceneLoadTest, BuildsARootAFrameAndWaitsAtNineTenthsUntilAllowed) {
    EXPECT_EQ(fx.engine().sceneName(), "First");
    const std::shared_ptr<AsyncOperation> op = fx.engine().LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    // Three roots share the nine tenths: 0.3 after one, 0.6 after two, 0.9 after three. The
    // further frames show that progress holds there. These six steps are frames 2 to 7.
    for (float expected : {0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f}) {
        fx.Step(1);
        EXPECT_FLOAT_EQ(op->progress(), expected);
    }
    // Built off the tree: nothing of the new scene is found or woken yet.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world().FindRoot("B1"), nullptr);
    EXPECT_NE(world().FindRoot("A"), nullptr);
    EXPECT_TRUE(events().empty());

    op->allowSceneActivation = true;
    fx.Step(1); // frame 8
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(fx.engine().sceneName(), "Second");
    EXPECT_EQ(world().FindRoot("A"), nullptr);
    EXPECT_NE(world().FindRoot("Keep"), nullptr); // persistent
    EXPECT_NE(world().Find("B2/child"), nullptr);
    // The old scene is torn down before the new one wakes, all within frame 8. Start waits for the
    // frame after.
    EXPECT_EQ(events(), (std::vector<std::string>{"A.OnDestroy@8", "B1.Awake@8", "B3.Awake@8"}));
    fx.Step(1);
    EXPECT_EQ(events().back(), "B3.Start@9");
}

TEST_F(SceneLoadTest, AllowedFromTheStartItComesInTheFrameAfterItsLastRoot) {
    const std::shared_ptr<AsyncOperation> op = fx.engine().LoadSceneAsync("Second");
    // One frame for each of the three roots. Although activation is allowed, the old scene is
    // still in place at this point.
    fx.Step(3);
    EXPECT_EQ(op->progress(), AsyncOperation::kLoadedProgress);
    EXPECT_EQ(world().FindRoot("B1"), nullptr);
    fx.Step(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(world().FindRoot("B1"), nullptr);
}

TEST_F(SceneLoadTest, AMissingSceneIsRefusedAndTheSceneStays) {
    EXPECT_EQ(fx.engine().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log().Contains("scene Nowhere is missing"));
    // Extra frames would bring out a swap that had been left pending by the refused load.
    fx.Step(2);
    EXPECT_EQ(fx.engine().sceneName(), "First");
    EXPECT_NE(world().FindRoot("A"), nullptr);
}

} // namespace
