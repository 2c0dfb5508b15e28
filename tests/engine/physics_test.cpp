// Ray casts against box colliders: layers, nearest hits, turned and scaled boxes, reach.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/engine.h"
#include "engine/physics.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Casts rays at a row of box colliders and checks what is hit, how far away and where. The fixture
// places the boxes once per test, 10 units apart in x, so that a ray at a given x meets only the
// box or stack meant for it. Most rays come from Down, at height 10 straight down, so the expected
// distance is 10 minus the height of the surface hit. Boxes sit on layer kItems unless a setup
// says otherwise, and kItemMask selects just that layer by its bit.
constexpr int kItems = 8;
constexpr int kItemMask = 1 << kItems;

// The defaults describe an unturned unit box on the items layer, so a row spells out only what is
// special about it.
struct BoxSetup {
    const char* name;
    glm::vec3 pos;
    int layer = kItems;
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 center{0.0f};
};

// Unit boxes spread along x, each far enough from the others to be cast at alone.
struct PhysicsTest : ::testing::Test {
    EngineFixture fx;

    PhysicsTest() {
        // "turned" has its corners at 0.707 from the centre along x and z instead of at (0.5,
        // 0.5). "tall" is 2 long in x, then turned 90 degrees about z, so its long side stands
        // upright and its top is at height 1.
        const BoxSetup boxes[] = {
            {"plain", {0, 0, 0}},
            // The lower box comes first in the scene, so "nearest" cannot mean "first found".
            {"stackLow", {10, 0, 0}},
            {"stackHigh", {10, 1, 0}},
            {"under", {20, 0, 0}},
            {"other", {20, 2, 0}, 0},
            {"wide", {30, 0, 0}, kItems, {0, 0, 0}, {4, 1, 1}},
            {"turned", {40, 0, 0}, kItems, {0, 45, 0}},
            {"tall", {50, 0, 0}, kItems, {0, 0, 90}, {2, 1, 1}},
            {"offset", {60, 0, 0}, kItems, {0, 0, 0}, {2, 2, 2}, {1, 0, 0}},
            {"inactive", {70, 0, 0}},
            {"disabled", {90, 0, 0}},
        };
        for (const BoxSetup& b : boxes)
            Add(b, nullptr);
        world().Find("inactive")->SetActive(false);
        world().Find("disabled")->GetComponent<BoxCollider>()->enabled = false;
        // The child stays active itself and only its parent is switched off, so a cast has to take
        // the parents into account.
        SceneObject* parent = world().CreateObject("hiddenParent");
        Add({"hidden", {80, 0, 0}}, parent);
        parent->SetActive(false);
    }

    void Add(const BoxSetup& b, SceneObject* parent) {
        SceneObject* o = world().CreateObject(b.name, parent);
        o->SetLayer(b.layer);
        o->transform()->SetPosition(b.pos);
        o->transform()->SetEulerAngles(b.euler);
        o->transform()->SetLocalScale(b.scale);
        // The centre is in the object's own space, so the scale applies to it as well as to the
        // box.
        o->AddComponent<BoxCollider>()->center = b.center;
    }
};

Ray Down(float x, float z = 0.0f) {
    return Ray{{x, 10, z}, {0, -1, 0}};
}

// A case without a hit leaves the distance unchecked.
struct CastCase {
    const char* what;
    Ray ray;
    std::optional<const char*> hit; // the object hit, or none
    float distance = 0.0f;
    float maxDistance = 1000.0f;
    int mask = kItemMask;
};

TEST_F(PhysicsTest, RaycastFindsTheNearestEligibleBox) {
    // "wide" reaches from x = 28 to 32, so 31.9 hits and 32.1 misses. At (0.45, 0.45) from its
    // centre "turned" is missed, as 0.45 + 0.45 is more than 0.707. "offset" has its centre moved
    // by 1 * 2 to x = 62 and covers 61 to 63; if the centre were not scaled it would cover 60 to
    // 62, and the results at 62.9 and 60.5 would swap. A ray that starts inside a box hits it at
    // distance 0.
    const CastCase cases[] = {
        {"unit box", Down(0), "plain", 9.5f},
        {"nearest of two stacked", Down(10), "stackHigh", 8.5f},
        {"a nearer box on another layer is never hit", Down(20), "under", 9.5f},
        {"that box on its own layer", Down(20), "other", 7.5f, 1000.0f, 1 << 0},
        {"no layers in the mask", Down(0), std::nullopt, 0, 1000.0f, 0},
        {"scaled box, inside its width", Down(31.9f), "wide", 9.5f},
        {"scaled box, past its width", Down(32.1f), std::nullopt},
        {"turned box, towards its corner", Down(40.68f), "turned", 9.5f},
        {"turned box, where its corner was", Down(40.45f, 0.45f), std::nullopt},
        {"turned and scaled box stands up", Down(50), "tall", 9.0f},
        {"centre is scaled with the box", Down(62.9f), "offset", 9.0f},
        {"nothing at the object's own origin", Down(60.5f), std::nullopt},
        {"inactive object", Down(70), std::nullopt},
        {"object under an inactive parent", Down(80), std::nullopt},
        {"disabled collider", Down(90), std::nullopt},
        {"just out of reach", Down(0), std::nullopt, 0, 9.49f},
        {"just in reach", Down(0), "plain", 9.5f, 9.51f},
        {"starting inside", Ray{{0.2f, 0.1f, -0.3f}, {0, -1, 0}}, "plain", 0.0f},
        {"pointing away", Ray{{0, 10, 0}, {0, 1, 0}}, std::nullopt},
        {"direction of any length", Ray{{0, 10, 0}, {0, -5, 0}}, "plain", 9.5f},
        {"sideways into a face", Ray{{-10, 0.2f, 0.1f}, {1, 0, 0}}, "plain", 9.5f},
    };
    for (const CastCase& c : cases) {
        RaycastHit hit;
        const bool found = Raycast(c.ray, hit, c.maxDistance, c.mask);
        ASSERT_EQ(found, c.hit.has_value()) << c.what;
        if (!found) continue;
        EXPECT_EQ(hit.transform->gameObject()->name(), *c.hit) << c.what;
        EXPECT_EQ(hit.collider, hit.transform->gameObject()->GetComponent<BoxCollider>()) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        // Distances are in world units whatever the length of the direction, so it is normalised
        // here: for (0, -5, 0) the hit is still 9.5 away.
        const glm::vec3 expectedPoint = c.ray.origin + glm::normalize(c.ray.direction) * c.distance;
        EXPECT_NEAR(glm::distance(hit.point, expectedPoint), 0.0f, 1e-4f) << c.what;
    }
}

// The lower box was added to the scene first, so finding it second shows that the hits are sorted
// by distance.
TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
    const auto hits = RaycastAll(Down(10), 1000.0f, kItemMask);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].transform->gameObject()->name(), "stackHigh");
    EXPECT_FLOAT_EQ(hits[0].distance, 8.5f);
    EXPECT_EQ(hits[1].transform->gameObject()->name(), "stackLow");
    EXPECT_FLOAT_EQ(hits[1].distance, 9.5f);
    // A reach of 9 lies between the two hits at 8.5 and 9.5, so only the upper box is left.
    EXPECT_TRUE(RaycastAll(Down(10), 9.0f, kItemMask).size() == 1u);
}

TEST_F(PhysicsTest, CollidersReadTheirTemplateSettings) {
    const nlohmann::json tree = {
        {"name", "item"},
        {"layer", kItems},
        {"pos", {100, 0, 0}},
        {"components", {{{"type", "BoxCollider"}, {"center", {0, 1, 0}}, {"size", {2, 0.5, 2}}}}}};
    std::string error;
    auto built = resources().Build(tree, false, &error);
    ASSERT_TRUE(built) << error;
    world().Adopt(std::move(built), nullptr);
    RaycastHit hit;
    // x = 100.9 is inside the half width of 1 from the template but outside the 0.5 of a unit box,
    // so a size that was not read would miss.
    ASSERT_TRUE(Raycast(Down(100.9f), hit, 1000.0f, kItemMask));
    EXPECT_EQ(hit.transform->gameObject()->name(), "item");
    // The top is at the centre's height of 1 plus half of 0.5, which is 1.25.
    EXPECT_NEAR(hit.distance, 10.0f - 1.25f, 1e-4f);
}

} // namespace
