/*
 * Emits and moves particles in world space. Play opens a cycle and emits its burst; each Update
 * then moves the living, removes the expired and emits what the rate owes for the elapsed time.
 * Bursts and rate both go through Emit, which applies the maxParticles limit and draws from the
 * shared random source, so the number and order of its draws affect a replay.
 */
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/json_util.h"

namespace engine {

void ParticleSystem::Configure(const nlohmann::json& j, const PathResolver&) {
    duration = json_util::Float(j, "duration", duration);
    looping = json_util::Bool(j, "looping", looping);
    playOnAwake = json_util::Bool(j, "playOnAwake", playOnAwake);
    burstCount = json_util::Int(j, "burstCount", burstCount);
    rateOverTime = json_util::Float(j, "rateOverTime", rateOverTime);
    maxParticles = json_util::Int(j, "maxParticles", maxParticles);
    startLifetime = json_util::Float(j, "startLifetime", startLifetime);
    startSpeed = json_util::Float(j, "startSpeed", startSpeed);
    startSize = json_util::Float(j, "startSize", startSize);
    startColor = json_util::Vec4(j, "startColor", startColor);
    gravity = json_util::Vec3(j, "gravity", gravity);
    shapeRadius = json_util::Float(j, "shapeRadius", shapeRadius);
    SetEnabled(json_util::Bool(j, "enabled", enabled()));
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Particles from an earlier run stay; only the cycle clock and the owed fraction start over.
void ParticleSystem::Play() {
    emitting_ = true;
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Emit(int count) {
    SceneChanges::Content();
    const glm::vec3 origin = transform() ? transform()->position() : glm::vec3(0.0f);
    Random& rng = random();
    // Zero or negative once the limit is reached, and then the loop emits nothing.
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) {
        // A uniform direction, and a radius that fills the sphere's volume evenly.
        const float z = rng.Range(-1.0f, 1.0f);
        const float phi = rng.Range(0.0f, glm::two_pi<float>());
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const glm::vec3 dir(ring * std::cos(phi), ring * std::sin(phi), z);
        // Volume grows with the cube of the radius: a draw of 0.125 lands at half the radius,
        // which encloses an eighth of the volume.
        const float r = shapeRadius * std::cbrt(rng.value());
        particles_.push_back(
            Particle{origin + dir * r, dir * startSpeed, 0.0f, startLifetime, startSize, startColor});
    }
}

void ParticleSystem::Update() {
    Advance(time().deltaTime);
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0.0f) return;
    if (isAlive()) SceneChanges::Content();
    // Move the living first, so what is born this frame shows at its start point.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // A long step may cross several cycle ends, so it is spent in spans that stop at each end.
    float left = dt;
    while (emitting_ && left > 0.0f) {
        const float span = std::min(left, std::max(duration - cycleTime_, 0.0f));
        rateCarry_ += rateOverTime * span;
        // The fraction is carried on: at 10 per second and steps of 0.25 s, 2.5 are owed, 2 are
        // emitted and 0.5 stays, so the next step emits 3. Particles that Emit cuts off at the
        // limit are not owed later.
        const int due = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(due);
        Emit(due);
        cycleTime_ += span;
        left -= span;
        if (cycleTime_ < duration) break;
        // A duration of zero or less must end emission even when looping: every span would be 0
        // and left would never shrink.
        if (!looping || duration <= 0.0f) {
            emitting_ = false;
        } else {
            cycleTime_ = 0.0f;
            Emit(burstCount);
        }
    }
}

} // namespace engine
