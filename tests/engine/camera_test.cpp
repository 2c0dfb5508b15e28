// Cameras: screen and world points, rays, the GL matrices, and which camera is the main one.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/engine.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Compares axis by axis, so a failure names the case and the axis that is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                const std::string& what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", axis " << i;
}

struct CameraTest : ::testing::Test {
    // Must stay above W and H: members are set up in order of declaration, and the screen size is
    // read from the running engine.
    EngineFixture fx;
    float W = static_cast<float>(screen().width);
    float H = static_cast<float>(screen().height);

    // Makes a root object, so the position and angles given are those in the world. The camera is
    // not a main one unless a test sets isMain.
    Camera* MakeCamera(const char* name, glm::vec3 pos, glm::vec3 euler) {
        SceneObject* o = world().CreateObject(name);
        o->transform()->SetPosition(pos);
        o->transform()->SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
    // The game's camera: high above the heap, looking straight down.
    Camera* TopDown() {
        // Turning 90 degrees about x points the camera's forward (+z) to -y and its up (+y) to +z.
        // That is why the top of the screen shows larger z in the tests.
        Camera* c = MakeCamera("top", {0, 100, 0}, {90, 0, 0});
        c->orthographic = true;
        c->orthographicSize = 10.0f;
        return c;
    }
    // Turned about all three axes and moved off the origin, so a swapped axis or a wrong order of
    // rotation cannot cancel out.
    Camera* Tilted() {
        Camera* c = MakeCamera("tilted", {2, 3, -4}, {30, 45, 10});
        c->fieldOfView = 60.0f;
        c->nearClipPlane = 0.5f;
        c->farClipPlane = 200.0f;
        return c;
    }
};

// One pair of matching points, checked in both directions. The z of the screen point is the
// distance in front of the camera, measured along its forward axis.
struct ScreenCase {
    const char* what;
    glm::vec3 screen; // as fractions of the screen size, and z
    glm::vec3 world;
};

TEST_F(CameraTest, TopDownOrthographicMapsScreenRightToXAndScreenUpToZ) {
    Camera* cam = TopDown();
    // orthographicSize is half the height of the view, 10 units here; half the width follows from
    // the screen's shape.
    const float halfWidth = 10.0f * W / H;
    // Height is 100 minus the depth, so depth 99 lands at y = 1. For "a quarter in", x at 0.25 is
    // halfway from the centre to the left edge, -halfWidth / 2, and y at 0.75 is halfway to the
    // top, z = 5.
    const ScreenCase cases[] = {
        {"centre on the ground", {0.5f, 0.5f, 100}, {0, 0, 0}},
        {"centre at the camera", {0.5f, 0.5f, 0}, {0, 100, 0}},
        {"right edge", {1.0f, 0.5f, 100}, {halfWidth, 0, 0}},
        {"top edge", {0.5f, 1.0f, 100}, {0, 0, 10}},
        {"bottom-left corner, halfway down", {0.0f, 0.0f, 50}, {-halfWidth, 50, -10}},
        {"a quarter in", {0.25f, 0.75f, 99}, {-halfWidth / 2, 1, 5}},
    };
    for (const auto& c : cases) {
        const glm::vec3 screenPx(c.screen.x * W, c.screen.y * H, c.screen.z);
        ExpectNear(cam->ScreenToWorldPoint(screenPx), c.world, 1e-3f, c.what);
        // The tolerance is in pixels here and in world units on the way there, so the two differ.
        ExpectNear(cam->WorldToScreenPoint(c.world), screenPx, 1e-2f, c.what);
    }
}

TEST_F(CameraTest, PerspectiveMapsTheViewEdgesAndRoundTrips) {
    Camera* cam = Tilted();
    const glm::quat q = cam->transform()->rotation();
    const glm::vec3 pos = cam->transform()->position();
    // The expected points are built from the camera's own axes, without its matrices or conversion
    // methods, so an error in those cannot hide in both sides.
    const glm::vec3 right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0), fwd = q * glm::vec3(0, 0, 1);
    // Half the 60 degree field of view, which is the vertical one. At distance 7 the top edge is 7
    // * 0.577, about 4.04 units above the axis.
    const float t = std::tan(glm::radians(30.0f));
    const float a = W / H;
    // Depth runs along the forward axis and not along the slanted line to the point, so the top
    // edge at depth 7 is still exactly 7 forward. The sideways distances take the aspect ratio as
    // well.
    const ScreenCase cases[] = {
        {"centre", {0.5f, 0.5f, 7}, pos + fwd * 7.0f},
        {"top edge", {0.5f, 1.0f, 7}, pos + fwd * 7.0f + up * (7.0f * t)},
        {"right edge", {1.0f, 0.5f, 20}, pos + fwd * 20.0f + right * (20.0f * t * a)},
        {"bottom-left corner", {0.0f, 0.0f, 3}, pos + fwd * 3.0f - right * (3.0f * t * a) - up * (3.0f * t)},
    };
    for (const auto& c : cases) {
        const glm::vec3 screenPx(c.screen.x * W, c.screen.y * H, c.screen.z);
        ExpectNear(cam->ScreenToWorldPoint(screenPx), c.world, 1e-3f, c.what);
        ExpectNear(cam->WorldToScreenPoint(c.world), screenPx, 1e-2f, c.what);
    }
    const glm::vec3 somewhere(5, -1, 9);
    // A point that is not built from the view's edges or axes must survive the way to the screen
    // and back.
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(somewhere)), somewhere, 1e-3f, "round trip");
}

// The renderer draws with the matrices, picking uses WorldToScreenPoint: they must agree,
// and what lies between the clip planes must land inside GL's depth range.
TEST_F(CameraTest, MatricesAgreeWithWorldToScreenPoint) {
    const glm::vec4 viewport(0, 0, W, H);
    // One orthographic and one perspective camera, as the two kinds use different projection
    // matrices.
    for (Camera* cam : {TopDown(), Tilted()}) {
        const glm::mat4 view = cam->viewMatrix(), proj = cam->projectionMatrix();
        const glm::vec3 samples[] = {{0.1f, 0.2f, 0.3f}, {0.9f, 0.7f, 0.5f}, {0.4f, 0.05f, 0.95f}};
        for (const glm::vec3& s : samples) {
            // Picks a depth strictly between the clip planes: for the tilted camera 0.3 gives 0.5
            // + 0.3 * 199.5 = 60.35. Hence the window depth below must lie strictly between 0 and
            // 1.
            const float depth = glm::mix(cam->nearClipPlane, cam->farClipPlane, s.z);
            const glm::vec3 world = cam->ScreenToWorldPoint({s.x * W, s.y * H, depth});
            const glm::vec3 expected = cam->WorldToScreenPoint(world);
            const glm::vec3 drawn = glm::project(world, view, proj, viewport);
            EXPECT_NEAR(drawn.x, expected.x, 0.05f) << cam->gameObject()->name();
            EXPECT_NEAR(drawn.y, expected.y, 0.05f) << cam->gameObject()->name();
            EXPECT_GT(drawn.z, 0.0f);
            EXPECT_LT(drawn.z, 1.0f);
            // GL's view space looks down its negative z, so the distance ahead is minus the view
            // z. It has to equal the z that WorldToScreenPoint gives.
            EXPECT_NEAR(-(view * glm::vec4(world, 1.0f)).z, expected.z, 1e-3f);
        }
        const glm::vec3 centre(W / 2, H / 2, 0);
        // Window depth of the point straight ahead at distance d, used to check that the planes
        // themselves land on the two ends of the depth range.
        const auto windowDepth = [&](float d) {
            return glm::project(cam->ScreenToWorldPoint(centre + glm::vec3(0, 0, d)), view, proj, viewport).z;
        };
        EXPECT_NEAR(windowDepth(cam->nearClipPlane), 0.0f, 1e-4f);
        EXPECT_NEAR(windowDepth(cam->farClipPlane), 1.0f, 1e-4f);
    }
}

TEST_F(CameraTest, RaysPassThroughTheWorldPointUnderTheScreenPoint) {
    for (Camera* cam : {TopDown(), Tilted()}) {
        const glm::vec3 target(1.5f, 0.0f, 2.5f);
        const glm::vec3 s = cam->WorldToScreenPoint(target);
        // Dropping the z leaves only the pixel: the ray must find the target without being told
        // its distance.
        const Ray ray = cam->ScreenPointToRay(glm::vec2(s));
        const std::string name = cam->gameObject()->name();
        // The distance check below holds only for a direction of length 1.
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f) << name;
        const glm::vec3 toTarget = target - ray.origin;
        // With a unit direction, the length of this cross product is the target's distance from
        // the ray's line. It would also be 0 for a point behind the origin, which the dot product
        // then rules out.
        EXPECT_NEAR(glm::length(glm::cross(toTarget, ray.direction)), 0.0f, 1e-3f) << name;
        EXPECT_GT(glm::dot(toTarget, ray.direction), 0.0f) << name;
        if (cam->orthographic) {
            // Orthographic rays are all parallel to the view, so they differ in their origin,
            // which lies on the near plane. Perspective rays share the camera's position and
            // differ in direction.
            ExpectNear(ray.direction, {0, -1, 0}, 1e-5f, name);
            EXPECT_NEAR(ray.origin.y, 100.0f - cam->nearClipPlane, 1e-3f);
        } else {
            ExpectNear(ray.origin, cam->transform()->position(), 1e-5f, name);
        }
    }
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // The cameras made first each fail one condition: "plain" is not marked main, "off" has an
    // inactive object, "disabled" is switched off itself. The search has to pass over all three.
    MakeCamera("plain", {}, {});
    Camera* off = MakeCamera("off", {}, {});
    off->isMain = true;
    off->gameObject()->SetActive(false);
    Camera* disabled = MakeCamera("disabled", {}, {});
    disabled->isMain = true;
    disabled->enabled = false;
    SceneObject* rig = world().CreateObject("rig");
    // The camera sits one level down, so the search has to go below the root objects to find it.
    SceneObject* holder = world().CreateObject("holder", rig);
    Camera* nested = holder->AddComponent<Camera>();
    nested->isMain = true;
    Camera* later = MakeCamera("later", {}, {});
    later->isMain = true;

    EXPECT_EQ(Camera::main(), nested);
    // Only the parent is switched off; the holder's own flag stays on. The search must look at
    // activity through the whole tree.
    rig->SetActive(false);
    EXPECT_EQ(Camera::main(), later);
    world().Destroy(later->gameObject());
    // The destroyed camera is passed over at once, before any frame has run. "disabled" and
    // "nested" still do not qualify.
    EXPECT_EQ(Camera::main(), nullptr);
    off->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), off);
}

TEST_F(CameraTest, TemplateSettingsConfigureTheCamera) {
    const nlohmann::json tree = {{"name", "Main Camera"},
                                 {"pos", {0, 100, 0}},
                                 {"rot", {90, 0, 0}},
                                 {"components",
                                  {{{"type", "Camera"},
                                    {"main", true},
                                    {"orthographic", true},
                                    {"orthographicSize", 12.5},
                                    {"nearClipPlane", 1},
                                    {"farClipPlane", 300},
                                    {"clearColor", {0.1, 0.2, 0.3, 1}},
                                    {"depth", -1}}}}};
    std::string error;
    auto built = resources().Build(tree, false, &error);
    ASSERT_TRUE(built) << error;
    world().Adopt(std::move(built), nullptr);
    // Found straight after Adopt, with no frame stepped in between.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 12.5f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 1.0f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 300.0f);
    EXPECT_FLOAT_EQ(cam->clearColor->z, 0.3f);
    EXPECT_FLOAT_EQ(cam->depth, -1.0f);
    // Depth 100 from a height of 100 reaches the ground, and the top edge lies one
    // orthographicSize from the centre, so the template's 12.5 shows in the result.
    ExpectNear(cam->ScreenToWorldPoint({W / 2, H, 100}), {0, 0, 12.5f}, 1e-3f, "top edge");
}

} // namespace
