// The spinning decorations: a fixed turn per frame, whatever the frame's length, about the
// object's own axes; and the hall's tiles that carry them.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "support/temp_dir.h"
#include "ui/rota_my_self.h"
#include "ui/rotate_by_self.h"
#include "ui/ui_game.h"

using engine::Transform;

namespace {

// The tilt matters for the spin about y: after leaning 10 degrees about z, the object's own y axis
// no longer points along the world's.
const glm::vec3 kTilt(0.0f, 0.0f, 10.0f); // a start that tells own axes from world axes

// The turn is given per frame and not per second, so cases that differ only in step expect the
// same rotation.
struct SpinCase {
    const char* name;
    double step;
    int frames;
    std::function<void(engine::SceneObject&)> attach;
    glm::vec3 axis;
    float degreesPerFrame;
};

void PrintTo(const SpinCase& c, std::ostream* os) {
    *os << c.name;
}

// How far apart two rotations are, in degrees.
float DegreesBetween(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value. Rounding can push the dot product
    // just above 1, where acos would give NaN, hence the limit.
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    // The dot product of unit quaternions is the cosine of half the angle, so it is doubled: 30
    // degrees apart gives cos 15°, about 0.966, and back to 30.
    return glm::degrees(2.0f * std::acos(d));
}

class Spin : public ::testing::TestWithParam<SpinCase> {};

void AttachRota(engine::SceneObject& o) {
    o.AddComponent<RotaMySelf>()->angle = 1.5f;
}

// Nothing is set here, so the cases expect the component's own default of -0.5 degrees a frame
// about z.
void AttachRotate(engine::SceneObject& o) {
    o.AddComponent<RotateBySelf>();
}

TEST_P(Spin, TurnsAFixedAngleEachFrameAboutItsOwnAxis) {
    const SpinCase& c = GetParam();
    // Declared first, so that the engine stands before the world is asked for an object.
    testing_support::EngineFixture fixture;
    engine::SceneObject* o = engine::world().CreateObject("Tile");
    o->transform()->SetLocalEulerAngles(kTilt);
    c.attach(*o);
    fixture.Step(c.frames, c.step);
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the world's. 60 frames of 1.5 degrees make 90, and 1000 make 1500, which is four whole turns
    // and 60 degrees.
    const glm::quat expected =
        Transform::FromEuler(kTilt) * glm::angleAxis(glm::radians(c.degreesPerFrame * c.frames), c.axis);
    // In float, the smallest angle above zero that DegreesBetween can return is about 0.04
    // degrees, so a tighter limit would fail on a single rounding step.
    EXPECT_LT(DegreesBetween(o->transform()->localRotation(), expected), 0.05f);
    // Many small multiplications can let the length drift, and the limit in DegreesBetween would
    // hide a quaternion that has grown too long.
    EXPECT_NEAR(glm::length(o->transform()->localRotation()), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Spin,
    ::testing::Values(SpinCase{"RotaMySelfAt60", 1.0 / 60.0, 60, AttachRota, {0, 1, 0}, 1.5f},
                      SpinCase{"RotaMySelfAt64", 1.0 / 64.0, 60, AttachRota, {0, 1, 0}, 1.5f},
                      SpinCase{"RotaMySelfManyTurns", 1.0 / 60.0, 1000, AttachRota, {0, 1, 0}, 1.5f},
                      SpinCase{"RotateBySelfAt60", 1.0 / 60.0, 60, AttachRotate, {0, 0, 1}, -0.5f},
                      SpinCase{"RotateBySelfAt64", 1.0 / 64.0, 60, AttachRotate, {0, 0, 1}, -0.5f},
                      SpinCase{"RotateBySelfManyTurns", 1.0 / 64.0, 1000, AttachRotate, {0, 0, 1}, -0.5f}),
    [](const ::testing::TestParamInfo<SpinCase>& i) { return std::string(i.param.name); });

class LoadingSpin : public ::testing::TestWithParam<double> {};

// The loading panel's tiles turn while the game gets ready; the hall keeps still, so a player
// resting there costs no drawing.
TEST_P(LoadingSpin, TheCentreTileTurnsLikeACoinAndASideOneRolls) {
    // The game is not taken to the hall, so the loading panel is still open.
    ui_test::UiGame game(ui_test::UiGame::Options{.step = GetParam()});
    engine::World& world = game->engine().world();
    const Transform* star = world.Find(ui_test::kNormal + "PanelLoad/Tiles/T2")->transform();
    const Transform* disc = world.Find(ui_test::kNormal + "PanelLoad/Tiles/T1")->transform();
    // The starting rotations are read from the scene, so the test depends only on the turn made in
    // the next 30 frames.
    const glm::quat starFrom = star->localRotation(), discFrom = disc->localRotation();
    game->Step(30);
    // 30 degrees in 30 frames is 1 degree a frame about y; the disc's -15 is half a degree a frame
    // the other way, about z.
    EXPECT_LT(DegreesBetween(star->localRotation(),
                             starFrom * glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0))),
              0.05f);
    EXPECT_LT(DegreesBetween(disc->localRotation(),
                             discFrom * glm::angleAxis(glm::radians(-15.0f), glm::vec3(0, 0, 1))),
              0.05f);
}

INSTANTIATE_TEST_SUITE_P(Steps, LoadingSpin, ::testing::Values(1.0 / 60.0, 1.0 / 64.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                             // Comparing doubles with == works here because the parameter is the
                             // very same constant expression, not a computed value.
                             return i.param == 1.0 / 60.0 ? std::string("At60") : std::string("At64");
                         });

} // namespace
