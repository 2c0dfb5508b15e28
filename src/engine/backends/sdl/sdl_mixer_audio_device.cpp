#include "engine/backends/sdl/sdl_mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine::sdl {
namespace {

// Music, loops and a burst of effects at once, with room to spare.
constexpr int kChannels = 32;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // A small buffer keeps taps and their sounds together.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioDevice> device(new SdlMixerAudioDevice());
    const int channels = Mix_AllocateChannels(kChannels);
    device->voiceOnChannel_.assign(static_cast<std::size_t>(std::max(channels, 0)), 0);
    return device;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioDevice::Chunk(const AudioClip& clip) {
    const std::string file = clip.file.string();
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) log().Warning("sound " + clip.path + " cannot be played: " + Mix_GetError());
    chunks_[file] = chunk; // a file that failed is not read again
    return chunk;
}

int SdlMixerAudioDevice::ChannelOf(int voice) const {
    if (voice <= 0) return -1;
    const auto it = std::find(voiceOnChannel_.begin(), voiceOnChannel_.end(), voice);
    return it == voiceOnChannel_.end() ? -1 : static_cast<int>(it - voiceOnChannel_.begin());
}

int SdlMixerAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, bool loop, float, float volume) {
    // The pitch is ignored: SDL_mixer plays a chunk at the rate it was loaded at.
    if (!clip || clip->file.empty()) return 0;
    Mix_Chunk* chunk = Chunk(*clip);
    if (!chunk) return 0;
    // The volume goes on the channel before the sound starts, so nothing blips at the old one.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= static_cast<int>(voiceOnChannel_.size())) return 0;
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    voiceOnChannel_[static_cast<std::size_t>(channel)] = ++nextVoice_;
    return nextVoice_;
}

void SdlMixerAudioDevice::Stop(int voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    voiceOnChannel_[static_cast<std::size_t>(channel)] = 0;
}

void SdlMixerAudioDevice::SetVolume(int voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void SdlMixerAudioDevice::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

} // namespace engine::sdl
