/*
 * Plays music and sound effects by number through audio sources taken from Com. Init must run
 * first, as it fetches the sources; after that there is one for music, one for looping sounds and
 * a pool for single sounds. The current indices are remembered so that asking again for what is
 * already playing does not restart it, and -1 stands for nothing.
 */
#include "puzzle/audio_handle.h"

#include <array>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "shell/main_mono.h"

namespace {

// The position is the number callers pass, so reordering changes which sound they get: 10 is
// "Audio/4096".
constexpr std::array<const char*, 25> kSounds = {
    "Audio/button",  "Audio/return",  "Audio/click3DBox", "Audio/clear", "Audio/reset",
    "Audio/fail",    "Audio/win",     "Audio/broken",     "Audio/Nont",  "Audio/Tips",
    "Audio/4096",    "Audio/8192",    "Audio/16384",      "Audio/32768", "Audio/65536",
    "Audio/131072",  "Audio/262144",  "Audio/max",        "Audio/Fire",  "Audio/Heare",
    "Audio/HitBox1", "Audio/HitBox2", "Audio/HitBox3",    "Audio/Bomb",  "Audio/GetMoney",
};
constexpr std::array<const char*, 2> kMusic = {"Audio/BGM2", "Audio/BGM"};

std::shared_ptr<engine::AudioClip> LoadClip(const std::string& path) {
    return path.empty() ? nullptr : engine::resources().Load<engine::AudioClip>(path);
}

} // namespace

// A number outside the table gives an empty path, which LoadClip turns into a null clip without a
// load.
std::string AudioHandle::SoundPath(int index) {
    return index >= 0 && index < static_cast<int>(kSounds.size()) ? kSounds[static_cast<std::size_t>(index)]
                                                                  : "";
}

std::string AudioHandle::MusicPath(int index) {
    return index >= 0 && index < static_cast<int>(kMusic.size()) ? kMusic[static_cast<std::size_t>(index)]
                                                                 : "";
}

bool AudioHandle::MusicOn() {
    // Only the exact text "true" counts as on; "1" or "True" is off.
    return engine::settings().GetString(kMusicKey) == "true";
}
bool AudioHandle::SoundOn() {
    return engine::settings().GetString(kSoundKey) == "true";
}

void AudioHandle::Init() {
    audioBg = Com->m_auBG;
    audioFrLoop = Com->m_auFrontLoop;
    m_listAudioNew = Com->m_listAudio;
    // Runs parallel to m_listAudioNew: entry i is the sound last given to source i.
    m_listCurIndex.assign(m_listAudioNew.size(), -1);
    CurBgIndex = -1;
}

void AudioHandle::PlayBGIndex(int index) {
    // With music off the index is not recorded, so the same request works once music is on.
    if (index == CurBgIndex || !MusicOn()) return;
    CurBgIndex = index;
    engine::AudioSource* bg = audioBg.get();
    if (!bg) return;
    bg->Stop();
    bg->loop = true;
    bg->clip = LoadClip(MusicPath(index));
    bg->Play();
}

void AudioHandle::PlayIndex(int index, bool loop, float pitch) {
    if (!SoundOn()) return;
    if (loop) {
        engine::AudioSource* src = audioFrLoop.get();
        // A loop that is already running goes on undisturbed, and a new pitch is ignored.
        if (index == CurIndexLoop && src && src->isPlaying()) return;
        CurIndexLoop = index;
        if (!src) return;
        src->Stop();
        src->loop = true;
        src->clip = LoadClip(SoundPath(index));
        src->pitch = pitch;
        src->Play();
        return;
    }
    // A sound never cuts another short: with every source busy it is dropped.
    for (std::size_t i = 0; i < m_listAudioNew.size(); ++i) {
        engine::AudioSource* src = m_listAudioNew[i].get();
        // The first idle source is taken, and empty references are passed over.
        if (!src || src->isPlaying()) continue;
        m_listCurIndex[i] = index;
        src->Stop();
        src->loop = false;
        src->clip = LoadClip(SoundPath(index));
        src->pitch = pitch;
        src->Play();
        return;
    }
}

void AudioHandle::SwitchBgAudio(bool bo) {
    engine::AudioSource* bg = audioBg.get();
    if (bo) {
        // Plays the clip the source already holds; choosing a track is left to PlayBGIndex.
        if (bg) bg->Play();
        return;
    }
    if (bg) bg->Stop();
    // Forgotten so that PlayBGIndex can start the same track again.
    CurBgIndex = -1;
}

void AudioHandle::SwitchAudioAtAll(bool bo) {
    // Switching on needs no work, as PlayIndex checks the setting at each request.
    if (bo) return;
    for (std::size_t i = 0; i < m_listAudioNew.size(); ++i) {
        if (auto* src = m_listAudioNew[i].get()) src->Stop();
        m_listCurIndex[i] = -1;
    }
    if (auto* src = audioFrLoop.get()) src->Stop();
    // Cleared along with the pool's entries, so no stopped sound is still recorded as current.
    CurIndexLoop = -1;
}
