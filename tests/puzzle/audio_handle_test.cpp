// Music and sounds under the two switches.
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "puzzle/audio_handle.h"
#include "shell/tools_manager.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {

AudioHandle& Audio() {
    return *ToolsManager::Instance().AH;
}
// Casts without a check, so it holds only while the harness runs on the NullAudioDevice. The tests
// compare differences of this count, since start-up has already started the hall music.
int Started(GameHarness& game) {
    return static_cast<engine::NullAudioDevice&>(game->backend().audio()).started();
}

} // namespace

TEST(AudioHandle, StartUpPlaysTheHallMusicOnceAndDoesNotRestartIt) {
    GameHarness game;
    EXPECT_EQ(Audio().CurBgIndex, 0);
    ASSERT_TRUE(Audio().audioBg->isPlaying());
    EXPECT_EQ(Audio().audioBg->clip->path, "Audio/BGM2");
    const int started = Started(game);
    // Index 0 is already current, so the device's count must stay put; a restart would be heard as
    // the music jumping back to its beginning.
    Audio().PlayBGIndex(0);
    EXPECT_EQ(Started(game), started);
    Audio().SwitchBgAudio(false);
    EXPECT_FALSE(Audio().audioBg->isPlaying());
    // The reset to -1 is what lets the next PlayBGIndex(0) start the music again instead of taking
    // it for a repeat.
    EXPECT_EQ(Audio().CurBgIndex, -1);
    Audio().PlayBGIndex(0);
    EXPECT_EQ(Started(game), started + 1);
    Audio().PlayBGIndex(1);
    EXPECT_EQ(Audio().audioBg->clip->path, "Audio/BGM");
    EXPECT_TRUE(Audio().audioBg->loop);
}

TEST(AudioHandle, MusicSwitchedOffAtStartStaysSilentUntilAskedAgain) {
    GameHarness game;
    engine::settings().SetString("BGSoundSwitch", "false");
    // The harness has already launched once with music on, so the switch is stored first and the
    // game relaunched to start under it.
    game.Relaunch();
    EXPECT_EQ(Audio().CurBgIndex, -1);
    EXPECT_FALSE(Audio().audioBg->isPlaying());
    // Switching on plays whatever the source holds: nothing yet.
    engine::settings().SetString("BGSoundSwitch", "true");
    Audio().SwitchBgAudio(true);
    EXPECT_FALSE(Audio().audioBg->isPlaying());
    Audio().PlayBGIndex(1);
    EXPECT_TRUE(Audio().audioBg->isPlaying());
}

TEST(AudioHandle, ASoundNeverCutsAnotherShort) {
    GameHarness game;
    AudioHandle& a = Audio();
    // Both lists are indexed by source, so they are sized together.
    a.m_listAudioNew.resize(2);
    a.m_listCurIndex.assign(2, -1);
    const int started = Started(game);
    for (int i = 0; i < 3; ++i)
        a.PlayIndex(2, false, 1);
    // Three requests meet two sources: the first two start, the third is dropped, giving started +
    // 2.
    EXPECT_EQ(Started(game), started + 2);
    EXPECT_EQ(a.m_listCurIndex, (std::vector<int>{2, 2}));
    game->Seconds(2.0); // both clips have ended
    // The first source is taken again although its index was still 2, so a finished clip frees its
    // source without resetting the index; the second keeps its old 2.
    a.PlayIndex(7, false, 1);
    EXPECT_EQ(a.m_listCurIndex, (std::vector<int>{7, 2}));
}

TEST(AudioHandle, AnIndexWithoutAClipClaimsASourceButPlaysNothing) {
    for (int index : {25, -1}) {
        GameHarness game;
        AudioHandle& a = Audio();
        a.PlayIndex(index, false, 1);
        EXPECT_EQ(a.m_listCurIndex[0], index);
        EXPECT_FALSE(a.m_listAudioNew[0]->isPlaying());
        EXPECT_EQ(a.m_listAudioNew[0]->clip, nullptr);
    }
}

TEST(AudioHandle, SoundSwitch) {
    GameHarness game;
    AudioHandle& a = Audio();
    a.PlayIndex(0, false, 1);
    // With the loop flag set, the sound goes to audioFrLoop and CurIndexLoop, apart from the
    // one-shot sources.
    a.PlayIndex(18, true, 1);
    EXPECT_TRUE(a.audioFrLoop->isPlaying());
    EXPECT_EQ(a.CurIndexLoop, 18);
    const int started = Started(game);
    a.PlayIndex(18, true, 1); // the same loop is not restarted
    EXPECT_EQ(Started(game), started);

    a.SwitchAudioAtAll(false);
    EXPECT_FALSE(a.m_listAudioNew[0]->isPlaying());
    EXPECT_EQ(a.m_listCurIndex[0], -1);
    EXPECT_FALSE(a.audioFrLoop->isPlaying());
    EXPECT_EQ(a.CurIndexLoop, -1);

    // With the switch stored as false, PlayIndex must neither start a sound nor claim a source:
    // slot 0 keeps the -1 left by the switch-off.
    engine::settings().SetString("FMouseSwitch", "false");
    a.PlayIndex(0, false, 1);
    EXPECT_EQ(Started(game), started);
    EXPECT_EQ(a.m_listCurIndex[0], -1);
}
