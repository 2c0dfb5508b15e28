// The settings window: what it offers from the hall and from a level, the channel check, the
// music and sound switches, close and give up.
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "puzzle/audio_handle.h"
#include "puzzle/level_keys.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/panel_game_setting.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"

using ui_test::kHall;
using ui_test::kMain;
using ui_test::kNormal;
using ui_test::kToday;
using ui_test::ui;
using ui_test::UiGame;

namespace {

using Names = std::vector<std::string>;
const std::string kCard = kNormal + "PanelGameSetting/Panel/middleBG/";

// Reached through the manager at each call, not kept, because each test builds its own game. It
// may be used only while a game exists.
AudioHandle& Audio() {
    return *ToolsManager::Instance().AH;
}

// Whether a one-shot source is playing `clip` now.
bool SoundPlaying(const std::string& clip) {
    // Both the source and its clip can be null, so each is tested before it is used.
    for (const auto& src : Audio().m_listAudioNew)
        if (src && src->isPlaying() && src->clip && src->clip->path == clip) return true;
    return false;
}

// Covers the one-shot sources and the looping one, but not the background music, which has its own
// source and its own switch.
bool AnySoundPlaying() {
    for (const auto& src : Audio().m_listAudioNew)
        if (src && src->isPlaying()) return true;
    return Audio().audioFrLoop && Audio().audioFrLoop->isPlaying();
}

class Settings : public ::testing::Test {
protected:
    // Each test gets a game of its own, set to kToday, the day that OpenFromLevelOne stores for
    // the run.
    explicit Settings(UiGame::Options options = {.today = kToday}) : game_(options) {}

    void OpenFromHall() {
        game_.ToHall();
        game_.Click(kHall + "panel/Setting");
        ASSERT_NE(ui().GetPanel<PanelGameSetting>(), nullptr);
    }
    // A run taken up again today at level 1, and the settings opened from it.
    void OpenFromLevelOne() {
        // Stored before the hall opens, so that StartRun takes the run up at level 1 instead of
        // starting at 0.
        engine::Settings& s = engine::settings();
        s.SetInt(level_keys::kToDay, kToday.day);
        s.SetInt(level_keys::kToDate, kToday.Packed());
        s.SetInt(level_keys::kCurLevel, 1);
        game_.ToHall();
        game_.StartRun();
        // Inside a level this button opens the settings; it does not leave the level.
        game_.Click(kMain + "panel/backBtn");
        ASSERT_NE(ui().GetPanel<PanelGameSetting>(), nullptr);
    }
    bool Exists(const std::string& path) { return game_->engine().world().Find(path) != nullptr; }

    UiGame game_;
};

struct PlaceCase {
    const char* name;
    bool fromLevel;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsOpened : public Settings, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SettingsOpened, OffersTheLegalPagesInTheHallAndGiveUpInALevelAndCloses) {
    const PlaceCase& c = GetParam();
    c.fromLevel ? OpenFromLevelOne() : OpenFromHall();
    // The panel beneath the window, which must be the only one left once the window is closed.
    const Names under = c.fromLevel ? Names{"PanelMain"} : Names{"PanelHall"};
    // This is the give-up button, so it appears only in a level, exactly where the three page
    // buttons are hidden.
    EXPECT_EQ(game_.Active(kCard + "Button"), c.fromLevel);
    for (const char* page : {"btnUserAgreement", "btnFeedback", "btnPrivacyPolicy"})
        EXPECT_EQ(game_.Active(kCard + page), !c.fromLevel) << page;
    for (const char* always : {"btnClose", "musicIcon/btnMusic", "soundIcon/btnSound"})
        EXPECT_TRUE(game_.Active(kCard + always)) << always;
    // Nothing is paused behind the window.
    const GameState state = c.fromLevel ? GameState::Runtime : GameState::Stop;
    EXPECT_EQ(MainManager::Instance().State(), state);
    // Half a second also carries the window past its delayed channel check, so a late change of
    // state would show.
    game_->Seconds(0.5);
    EXPECT_EQ(MainManager::Instance().State(), state);

    game_.Click(kCard + "btnClose");
    EXPECT_EQ(ui().GetPanel<PanelGameSetting>(), nullptr);
    // The window must be gone from the scene as well as from the manager's list; a panel merely
    // hidden would still be found here.
    EXPECT_FALSE(Exists(kNormal + "PanelGameSetting"));
    EXPECT_EQ(ui().OpenPanelNames(), under);
    EXPECT_EQ(MainManager::Instance().State(), state);
    // The press is still heard after the window is gone, because the sound plays on the audio
    // handle's source and not on the window.
    EXPECT_TRUE(SoundPlaying("Audio/button"));
}

INSTANTIATE_TEST_SUITE_P(Places, SettingsOpened,
                         ::testing::Values(PlaceCase{"FromTheHall", false}, PlaceCase{"FromALevel", true}),
                         [](const ::testing::TestParamInfo<PlaceCase>& i) {
                             return std::string(i.param.name);
                         });

// A channel and whether the feedback button is still there once the check has run.
struct ChannelCase {
    const char* channel;
    bool feedback;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << c.channel;
}

// Not built on Settings: the channel and the step are options of the game, so each case makes its
// own.
class SettingsChannel : public ::testing::TestWithParam<std::tuple<ChannelCase, double>> {};

TEST_P(SettingsChannel, TheFeedbackButtonFollowsTheChannelATenthOfASecondAfterOpening) {
    const auto [c, step] = GetParam();
    UiGame game(UiGame::Options{.step = step, .channel = c.channel});
    game.ToHall();
    game.Click(kHall + "panel/Setting");
    // Half of the tenth of a second: the check has not run yet, so the button shows on every
    // channel.
    game->Seconds(0.05);
    EXPECT_TRUE(game.Active(kCard + "btnFeedback")) << "shown until the check";
    game->Seconds(0.05);
    // Now the check is due. It may only touch the feedback button; the two legal pages stay on
    // every channel.
    EXPECT_EQ(game.Active(kCard + "btnFeedback"), c.feedback);
    EXPECT_TRUE(game.Active(kCard + "btnUserAgreement"));
    EXPECT_TRUE(game.Active(kCard + "btnPrivacyPolicy"));
}

// Combine pairs four channels with two steps, which makes eight tests, with names such as
// "xiaomiAd_60".
INSTANTIATE_TEST_SUITE_P(
    Channels, SettingsChannel,
    ::testing::Combine(::testing::Values(ChannelCase{"desktop", true}, ChannelCase{"xiaomiAd", false},
                                         ChannelCase{"xiaomiMigAd", false}, ChannelCase{"oppoAd", true}),
                       ::testing::Values(1.0 / 64.0, 1.0 / 60.0)),
    [](const ::testing::TestParamInfo<std::tuple<ChannelCase, double>>& i) {
        return std::string(std::get<0>(i.param).channel) +
               (std::get<1>(i.param) == 1.0 / 60.0 ? "_60" : "_64");
    });

TEST(SettingsClosed, BeforeTheChannelCheckIsDueTheCheckFindsNothing) {
    UiGame game(UiGame::Options{.channel = "xiaomiAd"});
    game.ToHall();
    game.Click(kHall + "panel/Setting");
    // Marked after the window has opened, so only entries written from the closing onwards are
    // judged.
    const std::uint64_t mark = engine::log().Count();
    game.Click(kCard + "btnClose");
    // Twice the delay of the check, so it falls due while the window is already gone.
    game->Seconds(0.2);
    // Plain entries and warnings may appear. Any other type, such as an error from touching the
    // closed window, fails the test.
    for (const engine::LogEntry& e : engine::log().Since(mark))
        EXPECT_TRUE(e.type == engine::LogType::Log || e.type == engine::LogType::Warning) << e.text;
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
}

// One switch and the value stored for it beforehand. The state on opening is not listed, as it is
// always the opposite of onAfterOnePress.
struct SwitchCase {
    const char* name;
    const char* key;
    const char* row;
    std::optional<std::string> before; // absent: the key is not stored
    bool onAfterOnePress;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsSwitch : public Settings, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitch, EachPressFlipsTheKeyAndTheMarksFollow) {
    const SwitchCase& c = GetParam();
    game_.ToHall();
    engine::Settings& s = engine::settings();
    // Set after the game has started but before the window opens, because the marks are read from
    // the key on opening.
    if (c.before)
        s.SetString(c.key, *c.before);
    else
        s.DeleteKey(c.key);
    game_.Click(kHall + "panel/Setting");
    const std::string row = kCard + c.row + "/";
    // The two rows share the names of their marks but not of their buttons.
    const std::string button = row + (std::string(c.row) == "musicIcon" ? "btnMusic" : "btnSound");
    // Exactly one of the two marks may show, so both are tested each time.
    auto expectMarks = [&](bool on, const char* when) {
        EXPECT_EQ(game_.Active(row + "openImg"), on) << when;
        EXPECT_EQ(game_.Active(row + "closeImg"), !on) << when;
    };
    expectMarks(!c.onAfterOnePress, "on opening");

    game_.Click(button);
    // A press always writes "true" or "false" in full, so a missing key or "TRUE" is replaced by a
    // regular value.
    EXPECT_EQ(s.GetString(c.key), c.onAfterOnePress ? "true" : "false");
    expectMarks(c.onAfterOnePress, "after one press");
    game_.Click(button);
    // The second press leads back to the first state, though not always to the first text: "TRUE"
    // has become "false" by now.
    EXPECT_EQ(s.GetString(c.key), c.onAfterOnePress ? "false" : "true");
    expectMarks(!c.onAfterOnePress, "after two presses");

    // The switches belong to the player, not to one opening of the window.
    game_.Click(kCard + "btnClose");
    game_.Click(kHall + "panel/Setting");
    expectMarks(!c.onAfterOnePress, "opened again");
}

// Only the exact text "true" counts as on. A missing key and "TRUE" both open as off, so one press
// turns them on.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsSwitch,
    ::testing::Values(SwitchCase{"MusicOn", AudioHandle::kMusicKey, "musicIcon", "true", false},
                      SwitchCase{"MusicOff", AudioHandle::kMusicKey, "musicIcon", "false", true},
                      SwitchCase{"SoundOn", AudioHandle::kSoundKey, "soundIcon", "true", false},
                      SwitchCase{"SoundMissing", AudioHandle::kSoundKey, "soundIcon", std::nullopt, true},
                      SwitchCase{"SoundNotExactlyTrue", AudioHandle::kSoundKey, "soundIcon", "TRUE", true}),
    [](const ::testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

TEST_F(Settings, TheMusicSwitchStopsTheMusicAndStartsItAgain) {
    OpenFromHall();
    // The test rests on music that is already playing, since a silent source would pass the next
    // check for no reason.
    ASSERT_TRUE(Audio().audioBg->isPlaying());
    game_.Click(kCard + "musicIcon/btnMusic");
    EXPECT_FALSE(Audio().audioBg->isPlaying());
    game_.Click(kCard + "musicIcon/btnMusic");
    EXPECT_TRUE(Audio().audioBg->isPlaying());
    // The same track has to come back, not just any sound on the music source.
    EXPECT_EQ(Audio().audioBg->clip->path, "Audio/BGM2");
}

TEST_F(Settings, TheSoundSwitchSilencesSoundsAndItsOwnPressThenSoundsAgain) {
    OpenFromHall();
    // Two different sounds are started, so the switch has more than one source to silence.
    ToolsManager::Instance().PlayAudio(7, false, 1);
    ToolsManager::Instance().PlayAudio(3, true, 1);
    ASSERT_TRUE(AnySoundPlaying());
    game_.Click(kCard + "soundIcon/btnSound");
    // The press itself must be silent too, so not even the button's own sound may be left playing.
    EXPECT_FALSE(AnySoundPlaying());
    game_.Click(kCard + "soundIcon/btnSound");
    // Switching back on is heard at once, so the key must already be on when the press plays its
    // sound.
    EXPECT_TRUE(SoundPlaying("Audio/button"));
}

TEST_F(Settings, GiveUpLeavesTheLevelForTheHallAndTheNextRunStartsAtLevelZero) {
    OpenFromLevelOne();
    // Makes sure the level's map is there, so that its absence after giving up means something.
    ASSERT_TRUE(Exists("Map2"));
    game_.Click(kCard + "Button");
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
    // Giving up treats the run as a loss does: the stored level falls from 1 to 0 and the start
    // button stays usable.
    EXPECT_EQ(engine::settings().GetInt(level_keys::kCurLevel), 0);
    EXPECT_EQ(MainManager::Instance().State(), GameState::Stop);
    EXPECT_FALSE(Exists("Map2"));
    EXPECT_TRUE(game_.Interactable(kHall + "panel/Start"));
    // Gives anything still delayed by the level or the window time to act; none of it may open
    // another panel.
    game_->Seconds(0.5);
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});

    game_.StartRun();
    EXPECT_EQ(game_.Text(kMain + "panel/lvTxt"), "第1关");
    EXPECT_TRUE(Exists("Map1"));
}

TEST_F(Settings, OpeningAgainAttachesEachHandlerOnce) {
    OpenFromHall();
    game_.Click(kCard + "btnClose");
    game_.Click(kHall + "panel/Setting");
    // Asked for while open, the window is the one already there.
    PanelGameSetting* open = ui().GetPanel<PanelGameSetting>();
    // Asking again must return the same object and must not add a second entry to the list of open
    // panels.
    EXPECT_EQ(ui().ShowPanel<PanelGameSetting>(panelLevel::Normal), open);
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelHall", "PanelGameSetting"}));
    // A handler attached twice would flip the switch back.
    game_.Click(kCard + "musicIcon/btnMusic");
    // The music starts out on, so one handler leaves "false", while two would go to "false" and
    // back to "true".
    EXPECT_EQ(engine::settings().GetString(AudioHandle::kMusicKey), "false");
    game_.Click(kCard + "btnClose");
    // A single press closes the window, which shows that the second request left no copy
    // underneath.
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
}

} // namespace
