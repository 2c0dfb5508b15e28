/*
 * Plays a clip against the engine's unscaled clock instead of asking the device: Play records the
 * start and the length of one pass, and isPlaying compares the time elapsed with them. Update
 * retires a one-shot whose time is up and forwards volume changes while it sounds. Enabling and
 * disabling go through the same Play and Stop.
 */
#include "engine/audio_source.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/audio_device.h"
#include "engine/engine.h"
#include "engine/json_util.h"

namespace engine {

// The playback fields keep their defaults, so the copy holds no voice id and cannot stop the
// original's sound.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf(o), clip(o.clip), loop(o.loop), pitch(o.pitch), volume(o.volume), mute(o.mute),
      playOnAwake(o.playOnAwake) {}

void AudioSource::Configure(const nlohmann::json& j, const PathResolver&) {
    if (std::string path = json_util::String(j, "clip"); !path.empty()) {
        clip = resources().Load<AudioClip>(path);
        if (!clip) log().Warning("audio clip " + path + " is missing");
    }
    loop = json_util::Bool(j, "loop", loop);
    pitch = json_util::Float(j, "pitch", pitch);
    volume = json_util::Float(j, "volume", volume);
    mute = json_util::Bool(j, "mute", mute);
    playOnAwake = json_util::Bool(j, "playOnAwake", playOnAwake);
    SetEnabled(json_util::Bool(j, "enabled", enabled()));
}

float AudioSource::EffectiveVolume() const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    return looping_ || time().unscaledTime - startedAt_ < length_;
}

void AudioSource::ReleaseVoice() {
    // A finished voice's id may already belong to another sound; only a live one is stopped.
    if (voice_ != 0 && isPlaying()) Engine::Get().audio().Stop(voice_);
    voice_ = 0;
    playing_ = false;
}

void AudioSource::Play() {
    // Must come before voice_ is overwritten below, or the old voice could no longer be stopped.
    ReleaseVoice();
    if (!clip || !isActiveAndEnabled()) return;
    sentVolume_ = EffectiveVolume();
    // 0 from the device means it made no sound; the source still plays its time out.
    voice_ = Engine::Get().audio().Play(clip, loop, pitch, sentVolume_);
    playing_ = true;
    // Kept apart from loop, so changing that setting mid-play does not alter when this pass ends.
    looping_ = loop;
    startedAt_ = time().unscaledTime;
    const double speed = std::abs(static_cast<double>(pitch));
    // A 3-second clip at pitch -1.5 lasts 2 seconds; at pitch 0 the length is infinite, so it
    // plays until stopped.
    length_ = speed > 0.0 ? clip->length / speed : std::numeric_limits<double>::infinity();
}

void AudioSource::Stop() {
    ReleaseVoice();
}

void AudioSource::Update() {
    if (!playing_) return;
    if (!isPlaying()) {
        voice_ = 0;
        playing_ = false;
        return;
    }
    // Clamped values are compared, so raising volume from 1.0 to 1.5 sends nothing to the device.
    if (voice_ != 0 && EffectiveVolume() != sentVolume_) {
        sentVolume_ = EffectiveVolume();
        Engine::Get().audio().SetVolume(voice_, sentVolume_);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace engine
