#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class AudioSource;
}
class MainMono;

// Music and sounds under the two switches of the settings panel.
class AudioHandle {
public:
    // Settings keys of the two switches (strings "true" / "false").
    static constexpr const char* kMusicKey = "BGSoundSwitch";
    static constexpr const char* kSoundKey = "FMouseSwitch";

    void SetCom(MainMono* com) { Com = com; }
    void Init();

    void PlayBGIndex(int index);
    void PlayIndex(int index, bool loop, float pitch);
    void SwitchBgAudio(bool bo);
    void SwitchAudioAtAll(bool bo);

    // Resource path of sound `index`, or "" when the index names no clip.
    static std::string SoundPath(int index);
    static std::string MusicPath(int index);

    MainMono* Com = nullptr;
    engine::Ref<engine::AudioSource> audioBg;
    engine::Ref<engine::AudioSource> audioFrLoop;
    int CurBgIndex = -1;
    int CurIndexLoop = 0;
    std::vector<engine::Ref<engine::AudioSource>> m_listAudioNew;
    std::vector<int> m_listCurIndex;

private:
    static bool MusicOn();
    static bool SoundOn();
};
