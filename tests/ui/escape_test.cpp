// Escape closes the topmost popup or panel that has a close button, as a click on that button
// does; with nothing closable on top it does what the back key does. The phone's back key
// ("Back") leaves the popups alone and asks the exit dialog on a phone's channel, as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <tuple>

#include "app/game_state_report.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "puzzle/audio_handle.h"
#include "puzzle/level_keys.h"
#include "sdk/host/dialog_screens.h"
#include "sdk/host/sdk_overlay.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/on_esc.h"
#include "ui/panel_fail.h"
#include "ui/panel_fail2.h"
#include "ui/panel_game_setting.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"

using ui_test::kHall;
using ui_test::kMain;
using ui_test::kNormal;
using ui_test::kToday;
using ui_test::kVideo;
using ui_test::ui;
using ui_test::UiGame;

// Named, as the test files are built together.
namespace escape_test {
namespace {

using Names = std::vector<std::string>;
const std::string kCard = kNormal + "PanelGameSetting/Panel/middleBG/";
const std::string kForm = kNormal + "PanelFeedback/window/";
// A phone's channel, whose settings also check it a tenth of a second after opening.
constexpr const char* kPhone = "xiaomiAd";

bool RunsUntil(UiGame& g, const std::function<bool()>& done, double seconds) {
    for (double t = 0.0; t < seconds && !done(); t += g->backend().step())
        g->Step(1);
    return done();
}

void StartAtLevelOne(UiGame& g) {
    engine::Settings& s = engine::settings();
    s.SetInt(level_keys::kToDay, kToday.day);
    s.SetInt(level_keys::kToDate, kToday.Packed());
    s.SetInt(level_keys::kCurLevel, 1);
    g.ToHall();
    g.StartRun();
}

template <class Panel>
void Lose(UiGame& g) {
    g.FillBarWithoutTriples();
    ASSERT_TRUE(RunsUntil(
        g, [] { return ui().GetPanel<Panel>() != nullptr; }, 1.5));
}

// Where a case begins, each ready for the press.
void SettingsInTheHall(UiGame& g) {
    g.ToHall();
    g.Click(kHall + "panel/Setting");
}
void SettingsInALevel(UiGame& g) {
    g.ToHall();
    g.StartRun();
    g.Click(kMain + "panel/backBtn");
}
void FeedbackOverSettings(UiGame& g) {
    SettingsInTheHall(g);
    g.Click(kCard + "btnFeedback");
    g.Click(kForm + "title");
    g->engine().input().Queue(engine::InputEvent::Typed("算了"));
    g->Step(1);
}
void RefillBack(UiGame& g) {
    g.ToHall();
    g.StartRun();
    g.Click(kMain + "BtnBack"); // nothing to spend on a fresh install: the popup
}
void RefillFind(UiGame& g) {
    g.ToHall();
    g.StartRun();
    g.Click(kMain + "BtnFind");
}
void RefillDisrupt(UiGame& g) {
    g.ToHall();
    g.StartRun();
    g.Click(kMain + "BtnDisrupt");
}
// The popup's video has answered, and its reward is on its way.
void RefillWithItsRewardComing(UiGame& g) {
    RefillBack(g);
    g.Click(kMain + "Tip1/Get");
}
// Two popups up at once, the later one drawn over the other.
void TwoRefills(UiGame& g) {
    RefillBack(g);
    ToolsManager::Instance().SwitchObj(g->engine().world().Find(kMain + "Tip3"), true);
}
// The settings opened in the pause between a won level and its result panel.
void SettingsAfterAWin(UiGame& g) {
    g.ToHall();
    g.StartRun();
    g.WinLevelZero();
    g->Seconds(0.4); // the win check
    ASSERT_EQ(MainManager::Instance().State(), GameState::Stop);
    g.Click(kMain + "panel/backBtn");
}
void Fail(UiGame& g) {
    StartAtLevelOne(g);
    Lose<PanelFail>(g);
}
void Fail2(UiGame& g) {
    Fail(g);
    g.Click(kNormal + "PanelFail/btnGet");
    g->Seconds(kVideo);
    Lose<PanelFail2>(g);
}

struct CloseCase {
    const char* name;
    void (*open)(UiGame&);
    std::string button; // the close button a player would click
    std::string below;  // a close button that stays, under it; "" for none
    double settle;      // game time after the press in which its effects play out
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

bool Live(UiGame& g, const std::string& path) {
    engine::SceneObject* o = g->engine().world().Find(path);
    const engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && b->IsInteractable();
}

bool ButtonSoundPlaying() {
    for (const auto& src : ToolsManager::Instance().AH->m_listAudioNew)
        if (src && src->isPlaying() && src->clip && src->clip->path == "Audio/button") return true;
    return false;
}

// What a player, the saved files and the game's state tell of a moment.
struct Seen {
    nlohmann::json report;
    std::string settings;
    std::vector<bool> popups;
    bool buttonSound = false;
    int feedbackFiles = 0;
    bool quit = false;

    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << s.report.dump() << " settings " << s.settings << " sound " << s.buttonSound << " feedback "
        << s.feedbackFiles << " quit " << s.quit;
}

Seen Look(UiGame& g) {
    Seen s;
    s.report = GameStateReport(g->engine());
    s.settings = engine::Settings::ToJson(engine::settings().values());
    for (const char* tip : {"Tip1", "Tip2", "Tip3"})
        s.popups.push_back(g.Active(kMain + tip));
    s.buttonSound = ButtonSoundPlaying();
    const std::filesystem::path folder = g->engine().config().dataDir / "feedback";
    if (std::filesystem::is_directory(folder))
        for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(folder))
            ++s.feedbackFiles;
    s.quit = g->engine().quitRequested();
    return s;
}

enum class Press { Click, Escape, Back };

// Plays a case with one press, three frames for every kind of press, the press landing in the
// second; then what was seen right after and once its effects have played out.
std::pair<Seen, Seen> Play(const CloseCase& c, double step, Press press) {
    UiGame g(UiGame::Options{.step = step, .channel = kPhone});
    c.open(g);
    EXPECT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_TRUE(Live(g, c.button)) << c.button;
    if (!c.below.empty()) {
        EXPECT_TRUE(Live(g, c.below)) << c.below;
    }
    if (press == Press::Click) {
        g.Click(c.button);
    } else {
        const char* key = press == Press::Escape ? OnEsc::kEscapeKey : OnEsc::kBackKey;
        g->Step(1);
        g->Key(key, GameSession::Phase::Down);
        g->Step(1);
        g->Key(key, GameSession::Phase::Up);
    }
    g->Step(1);
    if (press == Press::Back) {
        EXPECT_TRUE(Live(g, c.button)) << "the back key closes nothing";
    } else {
        EXPECT_FALSE(Live(g, c.button)) << c.button << " is still there";
        if (!c.below.empty()) {
            EXPECT_TRUE(Live(g, c.below)) << "only the topmost closes";
        }
    }
    const Seen now = Look(g);
    g->Seconds(c.settle);
    return {now, Look(g)};
}

class EscapeCloses : public ::testing::TestWithParam<std::tuple<CloseCase, double>> {};

TEST_P(EscapeCloses, TheTopmostAsItsCloseButtonDoes) {
    const auto& [c, step] = GetParam();
    const std::pair<Seen, Seen> clicked = Play(c, step, Press::Click);
    const std::pair<Seen, Seen> escaped = Play(c, step, Press::Escape);
    EXPECT_EQ(escaped.first, clicked.first) << "right after the press";
    EXPECT_EQ(escaped.second, clicked.second) << c.settle << " s later";
    EXPECT_FALSE(escaped.second.quit);
}

TEST_P(EscapeCloses, NotOnThePhonesBackKeyWhichAsksTheExitDialog) {
    const auto& [c, step] = GetParam();
    const std::pair<Seen, Seen> backed = Play(c, step, Press::Back);
    // Without a window the SDK answers its dialog from its settings: "yes".
    EXPECT_TRUE(backed.first.quit);
}

const std::string kTip1 = kMain + "Tip1/Close1";

INSTANTIATE_TEST_SUITE_P(
    Panels, EscapeCloses,
    ::testing::Combine(
        ::testing::Values(CloseCase{"SettingsInTheHall", SettingsInTheHall, kCard + "btnClose", "", 1.5},
                          CloseCase{"SettingsInALevel", SettingsInALevel, kCard + "btnClose", "", 0.5},
                          CloseCase{"FeedbackOverSettings", FeedbackOverSettings, kForm + "btnClose",
                                    kCard + "btnClose", 0.5},
                          CloseCase{"RefillBack", RefillBack, kTip1, "", 0.5},
                          CloseCase{"RefillFind", RefillFind, kMain + "Tip2/Close1", "", 0.5},
                          CloseCase{"RefillDisrupt", RefillDisrupt, kMain + "Tip3/Close1", "", 0.5},
                          CloseCase{"RefillWithItsRewardComing", RefillWithItsRewardComing, kTip1, "",
                                    kVideo},
                          CloseCase{"TwoRefills", TwoRefills, kMain + "Tip3/Close1", kTip1, 0.5},
                          CloseCase{"SettingsAfterAWin", SettingsAfterAWin, kCard + "btnClose", "", 3.5},
                          CloseCase{"Fail", Fail, kNormal + "PanelFail/btnBack1", "", 1.5},
                          CloseCase{"Fail2", Fail2, kNormal + "PanelFail2/btnBack1", "", 1.5}),
        ::testing::Values(1.0 / 60.0, 1.0 / 64.0)),
    [](const ::testing::TestParamInfo<std::tuple<CloseCase, double>>& i) {
        return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) == 1.0 / 60.0 ? "_60" : "_64");
    });

class EscapeInARow : public ::testing::TestWithParam<double> {
protected:
    EscapeInARow() : game_(UiGame::Options{.step = GetParam(), .channel = kPhone}) {}
    void Escape() {
        game_->Key(OnEsc::kEscapeKey, GameSession::Phase::Down);
        game_->Step(1);
        game_->Key(OnEsc::kEscapeKey, GameSession::Phase::Up);
    }
    UiGame game_;
};

TEST_P(EscapeInARow, ClosesOneAFrameAndThenAsksTheExitDialog) {
    FeedbackOverSettings(game_);
    Escape();
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelHall", "PanelGameSetting"}));
    Escape(); // the very next frame
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
    EXPECT_FALSE(game_->engine().quitRequested());
    Escape();
    EXPECT_TRUE(game_->engine().quitRequested()) << "nothing left to close: the exit dialog";
}

TEST_P(EscapeInARow, TwoPressesInOneFrameCloseOne) {
    FeedbackOverSettings(game_);
    for (GameSession::Phase phase :
         {GameSession::Phase::Down, GameSession::Phase::Up, GameSession::Phase::Down})
        game_->Key(OnEsc::kEscapeKey, phase);
    game_->Step(1);
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelHall", "PanelGameSetting"}));
    EXPECT_FALSE(game_->engine().quitRequested());
}

// The SDK's screens draw over the game: a click on the settings' close button would land on
// the exit dialog, so Escape does not close them either and asks the dialog as the back key does.
TEST_P(EscapeInARow, UnderTheSdksExitDialogClosesNothing) {
    SettingsInTheHall(game_);
    engine::SceneObject* host = game_->engine().world().FindRoot(sdk_host::SdkOverlay::kRootName);
    ASSERT_NE(host, nullptr);
    sdk_host::dialogs::ShowExitDialog(host->GetComponent<sdk_host::SdkOverlay>()->dialogs(), [](bool) {});
    game_->Step(1);
    Escape();
    game_->Step(1);
    EXPECT_NE(ui().GetPanel<PanelGameSetting>(), nullptr);
    EXPECT_TRUE(game_->engine().quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Steps, EscapeInARow, ::testing::Values(1.0 / 60.0, 1.0 / 64.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                             return std::string(i.param == 1.0 / 60.0 ? "At60" : "At64");
                         });

// With nothing closable on top, Escape and the back key do what the back key always did: the
// exit dialog on a phone's channel, nothing on the desktop's; and nothing else changes.
struct NothingCase {
    const char* name;
    void (*open)(UiGame&);
};

void PrintTo(const NothingCase& c, std::ostream* os) {
    *os << c.name;
}

void Hall(UiGame& g) {
    g.ToHall();
}
void Level(UiGame& g) {
    g.ToHall();
    g.StartRun();
}
// The win panel has no close button; it goes on by itself.
void WinPanel(UiGame& g) {
    g.ToHall();
    g.StartRun();
    g.WinLevelZero();
    ASSERT_TRUE(RunsUntil(
        g, [&g] { return g->engine().world().Find(kNormal + "PanelWin") != nullptr; }, 3.5));
}

class NothingToClose
    : public ::testing::TestWithParam<std::tuple<NothingCase, const char* /*channel*/, const char* /*key*/>> {
};

TEST_P(NothingToClose, DoesWhatTheBackKeyAlwaysDid) {
    const auto& [c, channel, key] = GetParam();
    const bool phone = std::string(channel) != OnEsc::kDesktopPlatform;
    Seen seen[2];
    for (int pressed = 0; pressed < 2; ++pressed) {
        UiGame g(UiGame::Options{.channel = channel});
        c.open(g);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (pressed) g->Key(key, GameSession::Phase::Down);
        g->Step(1);
        seen[pressed] = Look(g);
    }
    EXPECT_EQ(seen[1].quit, phone);
    seen[1].quit = false;
    EXPECT_EQ(seen[1], seen[0]);
}

INSTANTIATE_TEST_SUITE_P(Places, NothingToClose,
                         ::testing::Combine(::testing::Values(NothingCase{"Hall", Hall},
                                                              NothingCase{"Level", Level},
                                                              NothingCase{"WinPanel", WinPanel}),
                                            ::testing::Values(OnEsc::kDesktopPlatform, "oppoAd"),
                                            ::testing::Values(OnEsc::kEscapeKey, OnEsc::kBackKey)),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param) +
                                    "_" + std::get<2>(i.param);
                         });

} // namespace
} // namespace escape_test
