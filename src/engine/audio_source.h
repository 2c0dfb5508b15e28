#pragma once

#include <memory>

#include "engine/behaviour.h"
#include "engine/resources.h"

namespace engine {

// Plays a clip through the engine's audio device. The source keeps its own state, so a
// silent device (headless, no sound card) reports the same playing and stopping.
// Clip, loop and pitch take effect at the next Play; volume and mute follow at once.
class AudioSource : public ComponentOf<AudioSource, Behaviour> {
public:
    AudioSource() = default;
    // Settings only: a copy starts silent.
    AudioSource(const AudioSource& other);

    const char* kind() const override { return "AudioSource"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool mute = false;
    bool playOnAwake = true; // plays whenever the source becomes active and enabled

    // Starts the clip from its beginning, cutting off what this source played before. Does
    // nothing without a clip or while the source is inactive or disabled.
    void Play();
    void Stop();
    // A one-shot plays for clip length / |pitch| seconds of real time; a loop until Stop.
    bool isPlaying() const;

    void OnEnable() override;
    // Also runs when the source or its object is destroyed, so nothing sounds on.
    void OnDisable() override;
    void Update() override;

private:
    float EffectiveVolume() const;
    void ReleaseVoice();

    int voice_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    double startedAt_ = 0.0;
    double length_ = 0.0; // seconds of real time one pass takes at the pitch it started with
    float sentVolume_ = 0.0f;
};

} // namespace engine
