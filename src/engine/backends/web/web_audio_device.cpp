/*
 * Hands sound calls straight to the page's th_audio functions, with flags turned into 0 or 1; it
 * keeps no list of voices, so the numbers Play returns come from the page and go back to it
 * unchanged.
 */
#include "engine/backends/web/web_audio_device.h"

#include "engine/resources.h"

extern "C" {
int th_audio_play(const char* file, int loop, float pitch, float volume);
void th_audio_stop(int voice);
void th_audio_volume(int voice, float volume);
void th_audio_pause(int paused);
void th_audio_start();
}

namespace engine::web {

int WebAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float volume) {
    // A missing clip or file name gives voice 0 without asking the page.
    if (!clip || clip->file.empty()) return 0;
    return th_audio_play(clip->file.string().c_str(), loop ? 1 : 0, pitch, volume);
}

void WebAudioDevice::Stop(int voice) {
    th_audio_stop(voice);
}

void WebAudioDevice::SetVolume(int voice, float volume) {
    th_audio_volume(voice, volume);
}

void WebAudioDevice::SetPaused(bool paused) {
    th_audio_pause(paused ? 1 : 0);
}

void StartWebAudio() {
    th_audio_start();
}

} // namespace engine::web
