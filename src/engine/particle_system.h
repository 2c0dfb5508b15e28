#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/behaviour.h"

namespace engine {

// How an effect emits; copied with the system, unlike its live particles.
struct ParticleSettings {
    float duration = 1.0f; // seconds of emission per cycle
    bool looping = false;
    bool playOnAwake = true;
    int burstCount = 0;        // emitted at the start of each cycle
    float rateOverTime = 0.0f; // particles per second during the cycle
    int maxParticles = 1000;
    float startLifetime = 1.0f;
    float startSpeed = 1.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    glm::vec3 gravity{0.0f};  // acceleration, world units per second squared
    float shapeRadius = 0.0f; // particles start inside this sphere and fly out from its centre
};

struct Particle {
    glm::vec3 position{0.0f}; // world space
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    glm::vec4 color{1.0f};
};

// A small world-space particle emitter advanced in scaled time. Its random draws come from
// the engine's seeded source, so an effect replays exactly; a renderer reads particles().
class ParticleSystem : public ComponentOf<ParticleSystem, Behaviour>, public ParticleSettings {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other) : ComponentOf(other), ParticleSettings(other) {}

    const char* kind() const override { return "ParticleSystem"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    // Starts a new cycle; its burst appears at once.
    void Play();
    // Ends emission; live particles run out their lives.
    void Stop();
    void Clear() {
        if (!particles_.empty()) SceneChanges::Content();
        particles_.clear();
    }
    void Emit(int count);
    bool isEmitting() const { return emitting_; }
    // Emitting or still showing particles.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;

private:
    void Advance(float dt);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f; // fraction of a particle owed by the rate
};

} // namespace engine
