// The hall: the once-a-day run and the OPPO button.
#include <gtest/gtest.h>

#include <optional>

#include "engine/engine.h"
#include "engine/log.h"
#include "puzzle/level_keys.h"
#include "ui/panel_hall.h"
#include "ui/panel_main.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"

using ui_test::kHall;
using ui_test::kMain;
using ui_test::kNormal;
using ui_test::kToday;
using ui_test::UiGame;

namespace {

// One stored state and what the hall must make of it. A curLevel of 2 means both levels are won,
// so on the same day the start button is off and levelStarted simply repeats the stored value.
struct DayCase {
    const char* name;
    std::optional<int> toDay, toDate; // absent: the key is not stored
    int curLevel;
    bool tips2, tips, startable;
    int levelStarted; // "CurLevel" after the start button
};

void PrintTo(const DayCase& c, std::ostream* os) {
    *os << c.name;
}

class HallDay : public ::testing::TestWithParam<DayCase> {};

TEST_P(HallDay, TipsAndTheStartFollowTheLastRunsDate) {
    const DayCase& c = GetParam();
    UiGame game(UiGame::Options{.today = kToday});
    engine::Settings& s = engine::settings();
    // The settings are written before ToHall, so that the hall's day check finds them when it
    // opens.
    s.SetInt(level_keys::kCurLevel, c.curLevel);
    if (c.toDay) s.SetInt(level_keys::kToDay, *c.toDay);
    if (c.toDate) s.SetInt(level_keys::kToDate, *c.toDate);
    game.ToHall();

    EXPECT_EQ(game.Active(kHall + "panel/Start/Tips2"), c.tips2);
    EXPECT_EQ(game.Active(kHall + "panel/Start/Tips"), c.tips);
    EXPECT_EQ(game.Interactable(kHall + "panel/Start"), c.startable);

    game.StartRun();
    UIManager& ui = UIManager::Instance();
    // With the button off, StartRun must change nothing: the hall stays open, no level panel
    // appears and the stored level is left alone.
    if (!c.startable) {
        EXPECT_NE(ui.GetPanel<PanelHall>(), nullptr);
        EXPECT_EQ(ui.GetPanel<PanelMain>(), nullptr);
        EXPECT_EQ(s.GetInt(level_keys::kCurLevel), c.curLevel);
        return;
    }
    EXPECT_EQ(ui.GetPanel<PanelHall>(), nullptr);
    ASSERT_NE(ui.GetPanel<PanelMain>(), nullptr);
    EXPECT_EQ(s.GetInt(level_keys::kCurLevel), c.levelStarted);
    // Levels are stored from 0 but shown from 1, so a levelStarted of 1 reads "第2关" and loads
    // "Map2".
    EXPECT_EQ(game.Text(kMain + "panel/lvTxt"), "第" + std::to_string(c.levelStarted + 1) + "关");
    EXPECT_NE(game->engine().world().Find("Map" + std::to_string(c.levelStarted + 1)), nullptr);
    EXPECT_TRUE(game.LogHas("今天日期:15"));
    EXPECT_EQ(s.GetInt(level_keys::kToDay), 15);
    // A run started before the full date was kept gains one only on a new day.
    if (c.toDay && !c.toDate) {
        EXPECT_FALSE(s.HasKey(level_keys::kToDate));
    } else {
        EXPECT_EQ(s.GetInt(level_keys::kToDate), kToday.Packed());
    }
}

// The full date decides when it is stored: in "SameDayNumberLastMonth" the day number 15 matches,
// but 20240215 is not 20240315, so level 2 goes back to 0. Without a stored date the day number
// alone decides, and the same 15 with level 2 counts as a run finished today.
INSTANTIATE_TEST_SUITE_P(
    Days, HallDay,
    ::testing::Values(DayCase{"FreshInstall", {}, {}, 0, false, false, true, 0},
                      DayCase{"SameDayAfterALoss", 15, 20240315, 0, true, false, true, 0},
                      DayCase{"SameDayBetweenLevels", 15, 20240315, 1, true, false, true, 1},
                      DayCase{"SameDayRunFinished", 15, 20240315, 2, true, true, false, 2},
                      DayCase{"OtherDayOfTheMonth", 14, 20240314, 2, false, false, true, 0},
                      DayCase{"SameDayNumberLastMonth", 15, 20240215, 2, false, false, true, 0},
                      DayCase{"SameDayNumberNoDateKept", 15, {}, 2, true, true, false, 2},
                      DayCase{"SameDayNumberNoDateKeptRunOpen", 15, {}, 0, true, false, true, 0}),
    [](const ::testing::TestParamInfo<DayCase>& i) { return std::string(i.param.name); });

struct OppoCase {
    const char* channel;
    bool shown;
};

class HallOppo : public ::testing::TestWithParam<std::tuple<OppoCase, double>> {};

TEST_P(HallOppo, TheButtonFollowsThePlatformOneSecondAfterTheHallOpens) {
    const auto [c, step] = GetParam();
    UiGame game(UiGame::Options{.step = step, .channel = c.channel});
    game.ToHall();
    // The two waits add up to one second, with the first look just before the button may appear.
    // At 1/60 they are 54 and 6 frames, while at 1/64 the first is 57.6 frames, so the timing is
    // also tried with a step that does not divide the wait.
    game->Seconds(0.9);
    EXPECT_FALSE(game.Active(kHall + "panel/OppoAd")) << "the template hides it";
    game->Seconds(0.1);
    EXPECT_EQ(game.Active(kHall + "panel/OppoAd"), c.shown);
}

// Four channels times two steps make eight tests. Both channels that begin with "oppo" show the
// button, the other two keep it hidden.
INSTANTIATE_TEST_SUITE_P(
    Channels, HallOppo,
    ::testing::Combine(::testing::Values(OppoCase{"desktop", false}, OppoCase{"oppoAd", true},
                                         OppoCase{"oppoAStoreAd", true}, OppoCase{"xiaomiAd", false}),
                       ::testing::Values(1.0 / 64.0, 1.0 / 60.0)),
    [](const ::testing::TestParamInfo<std::tuple<OppoCase, double>>& i) {
        // Test names must be unique within a suite, hence the suffix for the step. Comparing
        // doubles with == holds here because both sides are the same constant expression.
        return std::string(std::get<0>(i.param).channel) +
               (std::get<1>(i.param) == 1.0 / 60.0 ? "_60" : "_64");
    });

TEST(Hall, ClosingWithinItsFirstSecondSkipsThePlatformCheck) {
    UiGame game(UiGame::Options{.channel = "oppoAd"});
    game.ToHall();
    // The mark is taken before the hall closes, so the loop below reads only what was logged from
    // then on.
    const std::uint64_t mark = engine::log().Count();
    game.StartRun();
    ASSERT_EQ(UIManager::Instance().GetPanel<PanelHall>(), nullptr);
    // This runs past the second after which the hall would look at the platform. A check that
    // outlived its panel would show up as a log entry that is neither Log nor Warning.
    game->Seconds(1.5);
    for (const engine::LogEntry& e : engine::log().Since(mark))
        EXPECT_TRUE(e.type == engine::LogType::Log || e.type == engine::LogType::Warning) << e.text;
    EXPECT_EQ(game->engine().world().Find(kNormal + "PanelHall"), nullptr);
    EXPECT_NE(UIManager::Instance().GetPanel<PanelMain>(), nullptr);
}

// A "CurLevel" that names no row of the level table, as a hand-edited file may hold.
struct StoredLevel {
    const char* name;
    int value;
};

void PrintTo(const StoredLevel& c, std::ostream* os) {
    *os << c.name;
}

class HallStoredLevel : public ::testing::TestWithParam<StoredLevel> {};

TEST_P(HallStoredLevel, OutsideTheLevelTableReadsAsZeroWithAWarning) {
    const int stored = GetParam().value;
    UiGame game(UiGame::Options{.today = kToday});
    engine::Settings& s = engine::settings();
    s.SetInt(level_keys::kCurLevel, stored);
    // The stored day and date are today's, so the reset for a new day cannot be what brings the
    // level to 0; only the range check can.
    s.SetInt(level_keys::kToDay, kToday.day);
    s.SetInt(level_keys::kToDate, kToday.Packed());
    game.ToHall();
    EXPECT_TRUE(game.Active(kHall + "panel/Start/Tips2"));
    EXPECT_FALSE(game.Active(kHall + "panel/Start/Tips")) << "a run still open, not a finished one";
    ASSERT_TRUE(game.Interactable(kHall + "panel/Start"));

    game.StartRun();
    ASSERT_NE(UIManager::Instance().GetPanel<PanelMain>(), nullptr);
    EXPECT_NE(game->engine().world().Find("Map1"), nullptr);
    EXPECT_EQ(game.Text(kMain + "panel/lvTxt"), "第1关");
    EXPECT_TRUE(game.LogHas("settings: \"CurLevel\" is " + std::to_string(stored) +
                            ", not a level from 0 to 77; it is read as 0"));
    // Reading the value as 0 must not write it back: the stored number stays until a level is won.
    EXPECT_EQ(s.GetInt(level_keys::kCurLevel), stored) << "the file keeps what it held";

    // Level 0 won: the run goes on at level 1.
    game.WinLevelZero();
    game->Seconds(3.5);
    // The win counts on from the level as it was read, 0 + 1, and not from the stored number. With
    // the largest value, stored + 1 would not even fit in an int.
    EXPECT_EQ(s.GetInt(level_keys::kCurLevel), 1);
    EXPECT_EQ(game.Text(kMain + "panel/lvTxt"), "第2关");
}

// The values -1 and 78 lie just outside the range 0 to 77, the other two are the limits of a
// 32-bit int. The smallest is written as a subtraction because 2147483648 does not fit an int
// before the minus sign is applied.
INSTANTIATE_TEST_SUITE_P(Values, HallStoredLevel,
                         ::testing::Values(StoredLevel{"MinusOne", -1}, StoredLevel{"PastTheTable", 78},
                                           StoredLevel{"Largest", 2147483647},
                                           StoredLevel{"Smallest", -2147483647 - 1}),
                         [](const ::testing::TestParamInfo<StoredLevel>& i) {
                             return std::string(i.param.name);
                         });

// A hall left open over midnight, on the day a run was started.
struct MidnightCase {
    const char* name;
    int curLevel;
    double step;
};

void PrintTo(const MidnightCase& c, std::ostream* os) {
    *os << c.name;
}

class HallOverMidnight : public ::testing::TestWithParam<MidnightCase> {};

// The date changes while the hall is open, so what is tested is the repeated check and not the one
// made on opening. Both a finished and an open run must end up as a fresh start.
TEST_P(HallOverMidnight, TheDayCheckRunsAgainOnTheNewDate) {
    const MidnightCase& c = GetParam();
    UiGame game(UiGame::Options{.step = c.step, .today = kToday});
    engine::Settings& s = engine::settings();
    s.SetInt(level_keys::kCurLevel, c.curLevel);
    s.SetInt(level_keys::kToDay, kToday.day);
    s.SetInt(level_keys::kToDate, kToday.Packed());
    game.ToHall();
    const bool finished = c.curLevel >= 2;
    ASSERT_TRUE(game.Active(kHall + "panel/Start/Tips2"));
    ASSERT_EQ(game.Active(kHall + "panel/Start/Tips"), finished);
    ASSERT_EQ(game.Interactable(kHall + "panel/Start"), !finished);

    // The same date: nothing changes however long the hall stays open.
    game->Seconds(3.0);
    EXPECT_TRUE(game.Active(kHall + "panel/Start/Tips2"));
    EXPECT_EQ(game.Active(kHall + "panel/Start/Tips"), finished);
    EXPECT_EQ(game.Interactable(kHall + "panel/Start"), !finished);

    // Only the date the engine reports moves on; the settings still hold the 15th, and that
    // difference is what the hall has to notice.
    engine::SetTodayForTesting(engine::LocalDate{2024, 3, 16});
    game->Seconds(1.0);
    // One frame more than the second, since steps of 1/60 are not exact in binary and their sum
    // may fall just short of it.
    game->Step(1);
    EXPECT_FALSE(game.Active(kHall + "panel/Start/Tips2"));
    EXPECT_FALSE(game.Active(kHall + "panel/Start/Tips"));
    ASSERT_TRUE(game.Interactable(kHall + "panel/Start"));

    game.StartRun();
    ASSERT_NE(UIManager::Instance().GetPanel<PanelMain>(), nullptr);
    // The finished cases had 2 stored here, so the 0 shows that starting on a new date resets the
    // run.
    EXPECT_EQ(s.GetInt(level_keys::kCurLevel), 0);
    EXPECT_EQ(s.GetInt(level_keys::kToDay), 16);
    // The packed date is year * 10000 + month * 100 + day: 20240000 + 300 + 16.
    EXPECT_EQ(s.GetInt(level_keys::kToDate), 20240316);
    EXPECT_NE(game->engine().world().Find("Map1"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, HallOverMidnight,
    ::testing::Values(MidnightCase{"Finished_64", 2, 1.0 / 64.0}, MidnightCase{"Finished_60", 2, 1.0 / 60.0},
                      MidnightCase{"Open_64", 0, 1.0 / 64.0}, MidnightCase{"Open_60", 0, 1.0 / 60.0}),
    [](const ::testing::TestParamInfo<MidnightCase>& i) { return std::string(i.param.name); });

// What the hall's two notes say in each state of the day, in each language: the note above the
// button says a run was started today, the one below says it was won; together they must agree.
struct NotesCase {
    const char* name;
    engine::Language language;
    int curLevel;
    const char* above; // "Tips2"
    const char* below; // "Tips", shown only once the run is won
};

void PrintTo(const NotesCase& c, std::ostream* os) {
    *os << c.name;
}

class HallNotes : public ::testing::TestWithParam<NotesCase> {};

// The day and date are today's in every case, so the note above the button is always shown and
// only the level decides about the one below.
TEST_P(HallNotes, SayOneThingInEachDayState) {
    const NotesCase& c = GetParam();
    UiGame game(UiGame::Options{.today = kToday, .language = c.language});
    engine::Settings& s = engine::settings();
    s.SetInt(level_keys::kCurLevel, c.curLevel);
    s.SetInt(level_keys::kToDay, kToday.day);
    s.SetInt(level_keys::kToDate, kToday.Packed());
    game.ToHall();
    ASSERT_TRUE(game.Active(kHall + "panel/Start/Tips2"));
    EXPECT_EQ(game.Text(kHall + "panel/Start/Tips2"), c.above);
    // A null text stands for a hidden note, so its wording is compared only when there is one.
    EXPECT_EQ(game.Active(kHall + "panel/Start/Tips"), c.below != nullptr);
    if (c.below) {
        EXPECT_EQ(game.Text(kHall + "panel/Start/Tips"), c.below);
    }
}

// In each language the upper note is the same for an open and a won run, so it has to speak of a
// run started and stay true beside the lower one.
INSTANTIATE_TEST_SUITE_P(
    States, HallNotes,
    ::testing::Values(NotesCase{"RunOpenChinese", engine::Language::Chinese, 0, "今天已开始挑战", nullptr},
                      NotesCase{"RunWonChinese", engine::Language::Chinese, 2, "今天已开始挑战",
                                "今天的两关已通过，明天再来吧！"},
                      NotesCase{"RunOpenEnglish", engine::Language::English, 0, "Today's run has started",
                                nullptr},
                      NotesCase{"RunWonEnglish", engine::Language::English, 2, "Today's run has started",
                                "Both levels won! Come back tomorrow!"}),
    [](const ::testing::TestParamInfo<NotesCase>& i) { return std::string(i.param.name); });

} // namespace
