// Particle systems: bursts, rates over a cycle, motion, lifetimes and replay by seed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/particle_system.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Runs particle systems for a fixed number of frames and checks the particles against sums done by
// hand. Effect builds a system from JSON settings and puts it in the world at kOrigin, then
// fx.Step moves time on. The step of 1/64 second has an exact binary form, so 16 steps make
// exactly 0.25 seconds and the checks can sit right on the end of a lifetime or a cycle. Random
// choices come from the fixture's seed, which the last test varies.
constexpr double kStep = 1.0 / 64.0;
const glm::vec3 kOrigin(1, 2, 3);

// Works on a copy of the settings, to which it adds the component type. Settings left out keep the
// component's defaults, so each test lists only what it relies on.
ParticleSystem* Effect(const nlohmann::json& settings) {
    nlohmann::json component = settings;
    component["type"] = "ParticleSystem";
    const nlohmann::json tree = {
        {"name", "fx"}, {"pos", {kOrigin.x, kOrigin.y, kOrigin.z}}, {"components", {component}}};
    std::string error;
    auto built = resources().Build(tree, false, &error);
    EXPECT_TRUE(built) << error;
    return world().Adopt(std::move(built), nullptr)->GetComponent<ParticleSystem>();
}

TEST(ParticleTest, BurstFliesOutAtStartSpeedAndDiesAtItsLifetime) {
    EngineFixture fx;
    ParticleSystem* ps = Effect({{"burstCount", 12},
                                 {"duration", 0.25},
                                 {"startSpeed", 2.0},
                                 {"startLifetime", 0.5},
                                 {"startSize", 0.3},
                                 {"startColor", {1, 0.5, 0, 1}}});
    // The burst is there at once, so the frame that spawns an effect already shows it.
    ASSERT_EQ(ps->particles().size(), 12u);
    // With no shapeRadius given, all particles start exactly at the origin and differ only in
    // direction.
    for (const Particle& p : ps->particles()) {
        EXPECT_EQ(p.position, kOrigin);
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-5f);
        EXPECT_FLOAT_EQ(p.size, 0.3f);
        EXPECT_EQ(p.color, glm::vec4(1, 0.5f, 0, 1));
    }
    // 16 steps are 0.25 seconds, and at speed 2 that is 0.5 units from the origin in whatever
    // direction.
    fx.Step(16, kStep);
    ASSERT_EQ(ps->particles().size(), 12u);
    for (const Particle& p : ps->particles()) {
        EXPECT_FLOAT_EQ(p.age, 0.25f);
        EXPECT_NEAR(glm::distance(p.position, kOrigin), 0.5f, 1e-4f);
    }
    // Brings the age to exactly 0.5, the lifetime: a particle is gone on reaching it, not one
    // frame later.
    fx.Step(16, kStep);
    EXPECT_TRUE(ps->particles().empty());
    EXPECT_FALSE(ps->isAlive());
}

TEST(ParticleTest, GravityPullsAndShapeRadiusBoundsTheStart) {
    EngineFixture fx;
    ParticleSystem* ps = Effect({{"burstCount", 50},
                                 {"startSpeed", 1.0},
                                 {"shapeRadius", 2.0},
                                 {"startLifetime", 5.0},
                                 {"gravity", {0, -10, 0}}});
    float farthest = 0.0f;
    for (const Particle& p : ps->particles()) {
        const glm::vec3 out = p.position - kOrigin;
        farthest = std::max(farthest, glm::length(out));
        // Particles fly away from the centre of the sphere.
        EXPECT_NEAR(glm::dot(glm::normalize(out), p.velocity), 1.0f, 1e-3f);
    }
    EXPECT_LE(farthest, 2.0f + 1e-5f);
    // Catches a radius that is ignored or applied too small, which the upper bound alone would let
    // through.
    EXPECT_GT(farthest, 1.0f);
    // A copy, since the steps below change the system's own particles. With a lifetime of 5
    // seconds none die in the half second, so index i means the same particle before and after.
    const std::vector<Particle> before = ps->particles();
    fx.Step(32, kStep);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Particle& p = ps->particles()[i];
        EXPECT_NEAR(p.velocity.y - before[i].velocity.y, -5.0f, 1e-4f);
        // Takes out the distance covered by the starting velocity in 0.5 seconds, leaving the part
        // due to gravity.
        const float fall = (p.position.y - before[i].position.y) - before[i].velocity.y * 0.5f;
        // The exact fall is 1.25. Adding gravity frame by frame misses that by about 10 * 0.5 / 64
        // / 2 = 0.039, and the tolerance of 0.078 leaves room for it on either side.
        EXPECT_NEAR(fall, -0.5f * 10.0f * 0.25f, 10.0f * 0.5f * static_cast<float>(kStep));
    }
}

TEST(ParticleTest, RateEmitsOverTheDurationAndLoopsRepeatTheCycle) {
    // One second covers two cycles. Without looping, emission ends after 32 frames, giving 32
    // particles, or 37 with the burst. With looping all 64 frames emit, and bursts fall at 0, 0.5
    // and 1.0 seconds: the last step lands on the start of the third cycle, hence 5 * 3.
    struct Case {
        bool looping;
        int burst;
        std::size_t afterOneSecond;
        bool emitting;
    };
    // 64 per second at 64 frames per second: one per frame; a cycle lasts half a second.
    for (const Case c : {Case{false, 0, 32, false}, Case{true, 0, 64, true}, Case{false, 5, 37, false},
                         Case{true, 5, 64 + 5 * 3, true}}) {
        EngineFixture fx;
        ParticleSystem* ps = Effect({{"rateOverTime", 64},
                                     {"duration", 0.5},
                                     {"looping", c.looping},
                                     {"burstCount", c.burst},
                                     {"startLifetime", 10.0}});
        fx.Step(64, kStep);
        EXPECT_EQ(ps->particles().size(), c.afterOneSecond) << c.looping << " " << c.burst;
        EXPECT_EQ(ps->isEmitting(), c.emitting) << c.looping << " " << c.burst;
    }
}

TEST(ParticleTest, StopEndsEmissionAndTheCapHolds) {
    EngineFixture fx;
    ParticleSystem* ps =
        Effect({{"rateOverTime", 640}, {"looping", true}, {"maxParticles", 30}, {"startLifetime", 10.0}});
    // 640 per second is 10 a frame, so 8 frames would give 80 without the cap.
    fx.Step(8, kStep);
    EXPECT_EQ(ps->particles().size(), 30u);
    ps->Stop();
    // Removes the 30 already out, which would outlive the test, so an empty list afterwards means
    // that nothing new was emitted.
    ps->Clear();
    fx.Step(8, kStep);
    EXPECT_TRUE(ps->particles().empty());
    ps->Play();
    fx.Step(1, kStep);
    // One frame's worth: emission held back by the cap or by Stop is not made up later.
    EXPECT_EQ(ps->particles().size(), 10u);
}

TEST(ParticleTest, TheSameSeedReplaysTheSameEffect) {
    const auto run = [](std::uint64_t seed) {
        EngineFixture fx({}, seed);
        ParticleSystem* ps = Effect({{"burstCount", 8},
                                     {"rateOverTime", 20},
                                     {"shapeRadius", 1.0},
                                     {"startLifetime", 3.0},
                                     {"gravity", {0, -1, 0}}});
        fx.Step(20, kStep);
        // Positions are copied out because the engine, and the system with it, ends with this
        // call.
        std::vector<glm::vec3> positions;
        for (const Particle& p : ps->particles())
            positions.push_back(p.position);
        return positions;
    };
    const auto first = run(7);
    // 20 frames are 0.3125 seconds, and at 20 per second that makes 6.25, so 6 whole particles
    // join the burst of 8.
    EXPECT_EQ(first.size(), 8u + 6u);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

} // namespace
