// Mesh renderers: shared materials from resources and the renderer's own copy.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::TempDir;

namespace {

// Checks that renderers share one material loaded from resources until one of them asks for its
// own. Each test builds objects from a JSON tree naming the same material file, then compares
// sharedMaterial(), the common one, with drawnMaterial(), the one in effect. Calling material() is
// what makes the private copy, so it changes state and its place in a test matters.
const glm::vec4 kRed(1, 0, 0, 1);
const glm::vec4 kGrey(0.3f, 0.3f, 0.3f, 1);

// Members are destroyed in reverse order, so the engine goes before the directory it was given.
struct MeshRendererTest : ::testing::Test {
    TempDir assets;
    std::unique_ptr<EngineFixture> fx;

    MeshRendererTest() {
        std::filesystem::create_directories(assets.path() / "Materials");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the engine fixture is made.
        std::ofstream(assets.path() / "Materials" / "A1.json") << R"({"material": {"color": [1, 0, 0, 1]}})";
        fx = std::make_unique<EngineFixture>(assets.path());
    }

    // Every item names the same material, which is what lets two of them share it.
    MeshRenderer* Item(const char* name) {
        const nlohmann::json tree = {
            {"name", name},
            {"components", {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"material", "Materials/A1"}}}}};
        std::string error;
        auto built = resources().Build(tree, false, &error);
        EXPECT_TRUE(built) << error;
        return world().Adopt(std::move(built), nullptr)->GetComponent<MeshRenderer>();
    }
};

TEST_F(MeshRendererTest, OwnCopyOnFirstAccessLeavesTheSharedMaterialAlone) {
    MeshRenderer* a = Item("a");
    MeshRenderer* b = Item("b");
    EXPECT_EQ(a->mesh, "box");
    ASSERT_TRUE(a->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->drawnMaterial()->color, kRed);

    // From here a draws its copy, so the grey must show on a alone: not on b, on the shared
    // material or on a later Load.
    const auto own = a->material();
    own->SetColor("_Color", kGrey);
    EXPECT_EQ(a->material(), own); // made once, then kept
    EXPECT_EQ(a->drawnMaterial()->color, kGrey);
    EXPECT_EQ(a->sharedMaterial()->color, kRed);
    EXPECT_EQ(b->drawnMaterial()->color, kRed);
    EXPECT_EQ(resources().Load<Material>("Materials/A1")->color, kRed);
}

TEST_F(MeshRendererTest, SetMaterialDropsTheOwnCopy) {
    MeshRenderer* a = Item("a");
    a->material()->SetColor("_Color", kGrey);
    auto other = std::make_shared<Material>();
    a->SetMaterial(other);
    EXPECT_EQ(a->sharedMaterial(), other);
    // Has to come before the material() calls below, which make a new copy and would leave a
    // drawing that instead of other.
    EXPECT_EQ(a->drawnMaterial(), other.get());
    EXPECT_NE(a->material(), other);
    // White is the colour of the fresh Material, so the earlier grey copy was dropped, not carried
    // over.
    EXPECT_EQ(a->material()->color, glm::vec4(1.0f));
}

TEST_F(MeshRendererTest, ACopiedObjectGetsItsOwnMaterialToo) {
    MeshRenderer* a = Item("a");
    a->material()->SetColor("_Color", kGrey);
    auto* copy = resources().Instantiate(*a->gameObject(), nullptr)->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->drawnMaterial()->color, kGrey);
    // If the two objects shared one private material, this red would show up on a.
    copy->material()->SetColor("_Color", kRed);
    EXPECT_EQ(a->drawnMaterial()->color, kGrey);
}

} // namespace
