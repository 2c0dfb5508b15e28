#pragma once

#include "engine/audio_device.h"

namespace engine::web {

// Sound through the page's Web Audio context (tripleheap_library.js): each clip's file is
// decoded by the browser once (WAV or Ogg Vorbis) and played as a buffer source with a gain.
// Browsers keep the context silent until the player touches the page; StartWebAudio() is called
// from those events. A voice asked for before its clip is decoded starts once it is.
class WebAudioDevice : public AudioDevice {
public:
    const char* name() const override { return "webaudio"; }
    int Play(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(bool paused) override;
};

// Resumes the audio context; called from a touch, click or key, when a browser allows it.
void StartWebAudio();

} // namespace engine::web
