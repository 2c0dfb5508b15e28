// The control protocol's names for scene objects: namesakes numbered among their siblings, and
// the many-object form giving each object the same path as the one-by-one form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene_path.h"
#include "engine/engine.h"
#include "support/temp_dir.h"

using engine::SceneObject;
using testing_support::EngineFixture;

namespace {

struct ScenePathTest : ::testing::Test {
    EngineFixture fx;
    engine::World& world() { return fx.engine().world(); }
    std::vector<SceneObject*> all;

    SceneObject* Add(const char* name, SceneObject* parent = nullptr) {
        all.push_back(world().CreateObject(name, parent));
        return all.back();
    }
};

TEST_F(ScenePathTest, NamesakesAreNumberedAmongTheirSiblingsAndFoundAgain) {
    SceneObject* heap = Add("Heap");
    Add("Box", heap);
    Add("Lid", heap);
    Add("Box", heap);
    SceneObject* third = Add("Box", heap);
    Add("Box", third);
    Add("Heap");         // a second root of the same name
    Add("Box[1]", heap); // a plain name that looks numbered

    const std::vector<std::string> expected = {"Heap",        "Heap/Box",        "Heap/Lid", "Heap/Box[1]",
                                               "Heap/Box[2]", "Heap/Box[2]/Box", "Heap[1]",  "Heap/Box[1]"};
    ScenePaths paths(world());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(ScenePath(world(), *all[i]), expected[i]);
        EXPECT_EQ(paths.Of(*all[i]), expected[i]);
    }
    // A plain name that exists wins over the numbered reading.
    EXPECT_EQ(FindByScenePath(world(), "Heap/Box[1]"), all.back());
    EXPECT_EQ(FindByScenePath(world(), "Heap/Box[2]/Box"), all[5]);
    EXPECT_EQ(FindByScenePath(world(), "Heap[1]"), all[6]);
    for (const char* missing : {"Heap/Box[3]", "Heap/Box[-1]", "Heap/Box[x]", "Nothing", "Heap/"})
        EXPECT_EQ(FindByScenePath(world(), missing), nullptr) << missing;
}

} // namespace
