#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_device.h"

struct Mix_Chunk;

namespace engine::sdl {

// Sound through SDL_mixer: each clip file is read once and kept, each voice is a mixer
// channel. Pitch is not something SDL_mixer can change, so voices play at their own.
class SdlMixerAudioDevice : public AudioDevice {
public:
    // Null, with SDL's reason in `error`, when there is no sound device.
    static std::unique_ptr<SdlMixerAudioDevice> Open(std::string* error);
    ~SdlMixerAudioDevice() override;
    SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
    SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

    const char* name() const override { return "sdl_mixer"; }
    int Play(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(bool paused) override;

private:
    SdlMixerAudioDevice() = default;
    Mix_Chunk* Chunk(const AudioClip& clip);
    // The channel that is playing `voice`, or -1 once another sound took it over.
    int ChannelOf(int voice) const;

    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> voiceOnChannel_;
    int nextVoice_ = 0;
};

} // namespace engine::sdl
