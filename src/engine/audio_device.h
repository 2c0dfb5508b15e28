#pragma once

#include <memory>

namespace engine {

class AudioClip;

// Where sound goes. Audio sources keep their own state (playing, loop, pitch); the device
// only makes the sound, so a device that makes none changes nothing else.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // Starts a voice; returns its id, or 0 when it cannot play.
    virtual int Play(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // Holds every voice where it is, or lets them go on.
    virtual void SetPaused(bool) {}
};

// The silent device of the headless back end and of machines without sound.
class NullAudioDevice : public AudioDevice {
public:
    const char* name() const override { return "none"; }
    int Play(const std::shared_ptr<AudioClip>&, bool, float, float) override { return ++next_; }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    // Voices started so far; lets a test see that a sound was (or was not) started again.
    int started() const { return next_; }

private:
    int next_ = 0;
};

} // namespace engine
