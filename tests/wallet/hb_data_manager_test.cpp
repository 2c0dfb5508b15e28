// The saved reward state: its file, the launch refresh, and what happens to a damaged file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/calendar.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/statics.h"
#include "support/game_harness.h"
#include "support/wallet_files.h"
#include "wallet/hb_data_manager.h"
#include "wallet/hb_json_format.h"

using nlohmann::ordered_json;
using testing_support::GameHarness;

namespace {

// The day the tests run on unless they set another; the saved files below use it when a launch
// must count as the same day.
constexpr engine::LocalDate kDay{2026, 12, 23};

// The file's members in the order they are written.
const std::vector<std::string> kMemberOrder = {"userID",
                                               "isOpenRedPacket",
                                               "closePageCount",
                                               "getGodLv",
                                               "vedioCount",
                                               "redPacketRainTime",
                                               "year",
                                               "month",
                                               "day",
                                               "divyear",
                                               "divmonth",
                                               "divday",
                                               "HistoricalReturn",
                                               "yesterdayIncome",
                                               "yesterdayDividends",
                                               "todayDividends",
                                               "allCount",
                                               "todayOutPut",
                                               "todayToBeOutput",
                                               "godSpeciesCount",
                                               "LastRefreshHour",
                                               "LastRefreshDay",
                                               "lotteryChance",
                                               "TotleRedMoney",
                                               "AccumulativeRedMoney",
                                               "NeedSignIndex",
                                               "LastSignDay",
                                               "LastSignMonth",
                                               "LastSignYear",
                                               "isTakeWithdraw",
                                               "isGetGod",
                                               "godIndex",
                                               "temporaryGodIndex",
                                               "godCount",
                                               "openHBCount",
                                               "removeCount",
                                               "godCounts"};

// Members that no operation of the game changes, with values other than their defaults.
const ordered_json kStored = {{"closePageCount", 4},
                              {"getGodLv", 9},
                              {"vedioCount", 12},
                              {"redPacketRainTime", "2026-12-22 18:30:00"},
                              {"divyear", 2026},
                              {"divmonth", 11},
                              {"divday", 30},
                              {"godSpeciesCount", 3},
                              {"LastRefreshHour", 17},
                              {"LastRefreshDay", 22},
                              {"lotteryChance", 2},
                              {"TotleRedMoney", 12.34},
                              {"AccumulativeRedMoney", 56.78},
                              {"NeedSignIndex", 4},
                              {"LastSignDay", 22},
                              {"LastSignMonth", 12},
                              {"LastSignYear", 2026},
                              {"isTakeWithdraw", true},
                              {"isGetGod", true},
                              {"godIndex", 2},
                              {"temporaryGodIndex", 1},
                              {"godCount", 7},
                              {"godCounts", {1, 0, 3, 0, 2}}};

// An ordered_json keeps its members in the order of the text, so this gives the order in the file.
std::vector<std::string> Names(const ordered_json& j) {
    std::vector<std::string> names;
    for (const auto& [name, value] : j.items())
        names.push_back(name);
    return names;
}

bool TwoDecimals(double v) {
    return std::abs(v * 100 - std::round(v * 100)) < 1e-6;
}

// Both limits are included. The member has to exist, since operator[] on a constant json cannot
// add it; a value that is no number ends this helper but not the calling test.
void ExpectWithin(const ordered_json& j, const char* name, double lo, double hi) {
    ASSERT_TRUE(j[name].is_number()) << name;
    const double v = j[name].get<double>();
    EXPECT_GE(v, lo) << name;
    EXPECT_LE(v, hi) << name;
    EXPECT_TRUE(TwoDecimals(v)) << name << " " << v;
}

class RewardStateTest : public ::testing::Test {
protected:
    // The date is set in the constructor and so before a test body makes its game, whose launch
    // already compares the saved day with today.
    RewardStateTest() { engine::SetTodayForTesting(kDay); }
    ~RewardStateTest() override { engine::SetTodayForTesting(std::nullopt); }

    // A game before its first frame, so a test can lay out the data folder.
    static GameHarness::Options NotStarted() { return {.boots = 0, .loadMainScene = false}; }
    std::filesystem::path File(const GameHarness& game) const { return game.dataDir() / "HB_Data_1.0.json"; }
};

TEST_F(RewardStateTest, FirstLaunchWritesTheDefaultsWithTheDrawnFigures) {
    // Run at two frame lengths, because the launch refresh must not depend on the step.
    for (double step : {1.0 / 64.0, 1.0 / 60.0}) {
        GameHarness game(GameHarness::Options{.step = step});
        const ordered_json j = wallet_files::Json(File(game));
        ASSERT_TRUE(j.is_object());
        // Compares names and order at once, so a missing, extra or moved member fails here.
        EXPECT_EQ(Names(j), kMemberOrder);
        EXPECT_GE(j["userID"], 300000);
        EXPECT_LE(j["userID"], 599999);
        EXPECT_EQ(j["isOpenRedPacket"], true);
        EXPECT_EQ(j["year"], 2026);
        EXPECT_EQ(j["month"], 12);
        EXPECT_EQ(j["day"], 23);
        // The refresh adds the old yesterdayIncome before it draws a new one. On a first launch
        // that is 30347.12 + 0, although the file already shows an income of 1500 or more.
        EXPECT_EQ(j["HistoricalReturn"], 30347.12); // the previous yesterdayIncome was 0
        ExpectWithin(j, "yesterdayIncome", 1500, 3000);
        ExpectWithin(j, "todayDividends", 200, 250);
        ExpectWithin(j, "yesterdayDividends", 30, 50);
        EXPECT_GE(j["allCount"], 50);
        EXPECT_LE(j["allCount"], 70);
        EXPECT_GE(j["todayOutPut"], 30);
        EXPECT_LE(j["todayOutPut"], 50);
        EXPECT_GE(j["todayToBeOutput"], 70);
        EXPECT_LE(j["todayToBeOutput"], 119);
        EXPECT_EQ(j["openHBCount"], 0);
        EXPECT_EQ(j["removeCount"], 0);
        // Every stored member keeps its default.
        const ordered_json defaults = {{"closePageCount", 0},
                                       {"getGodLv", 5},
                                       {"vedioCount", 0},
                                       {"redPacketRainTime", ""},
                                       {"divyear", 0},
                                       {"divmonth", 0},
                                       {"divday", 0},
                                       {"godSpeciesCount", 0},
                                       {"LastRefreshHour", -1},
                                       {"LastRefreshDay", -1},
                                       {"lotteryChance", 0},
                                       {"TotleRedMoney", 0.0},
                                       {"AccumulativeRedMoney", 0.0},
                                       {"NeedSignIndex", 1},
                                       {"LastSignDay", 0},
                                       {"LastSignMonth", 0},
                                       {"LastSignYear", 0},
                                       {"isTakeWithdraw", false},
                                       {"isGetGod", false},
                                       {"godIndex", 0},
                                       {"temporaryGodIndex", 0},
                                       {"godCount", 0},
                                       {"godCounts", {0, 0, 0, 0, 0}}};
        // Compared as json values, so the list and the empty text are checked in the same loop as
        // the numbers.
        for (const auto& [name, value] : defaults.items())
            EXPECT_EQ(j[name], value) << name;
        // The record in memory is the one on disk.
        EXPECT_EQ(HB_DataManager::Instance().data.userID, j["userID"]);
        // The log gives the full path of the file.
        EXPECT_TRUE(game.LogHas(File(game).string()));
    }
}

TEST_F(RewardStateTest, ASecondLaunchTheSameDayOnlyRaisesTodaysDividends) {
    GameHarness game;
    // Kept from before the loop, to show at the end that three relaunches left the user's number
    // alone.
    const ordered_json first = wallet_files::Json(File(game));
    for (int launch = 0; launch < 3; ++launch) {
        const ordered_json before = wallet_files::Json(File(game));
        game.Relaunch();
        const ordered_json after = wallet_files::Json(File(game));
        const double grew = after["todayDividends"].get<double>() - before["todayDividends"].get<double>();
        // A relaunch adds between 1 and 3. The margin of 1e-9 is for the subtraction of two
        // doubles, which can come out just beside the limit.
        EXPECT_GE(grew, 1.0 - 1e-9);
        EXPECT_LE(grew, 3.0 + 1e-9);
        EXPECT_TRUE(TwoDecimals(grew)) << grew;
        // With the one raised member taken out of both copies, the rest of the record can be
        // compared as a whole.
        ordered_json rest = after, restBefore = before;
        rest.erase("todayDividends");
        restBefore.erase("todayDividends");
        EXPECT_EQ(rest, restBefore);
    }
    EXPECT_EQ(wallet_files::Json(File(game))["userID"], first["userID"]);
}

TEST_F(RewardStateTest, ALaunchOnANewDayAddsYesterdaysIncomeBeforeDrawingANewOne) {
    // Past midnight, into a new month, into a new year, and the same day number a month on.
    const std::pair<engine::LocalDate, engine::LocalDate> days[] = {
        {{2026, 12, 23}, {2026, 12, 24}},
        {{2026, 11, 30}, {2026, 12, 1}},
        {{2026, 12, 31}, {2027, 1, 1}},
        {{2026, 11, 23}, {2026, 12, 23}},
    };
    // The last pair has the same day number and differs in the month, so a test of the day alone
    // would take it for the same day.
    for (const auto& [from, to] : days) {
        // The date must be in place before the game is made, since its first launch stores it as
        // the saved day.
        engine::SetTodayForTesting(from);
        GameHarness game;
        const ordered_json before = wallet_files::Json(File(game));
        // Changed between the launches: the relaunch finds the old day in the file and refreshes.
        engine::SetTodayForTesting(to);
        game.Relaunch();
        const ordered_json after = wallet_files::Json(File(game));
        // The first launch left 30347.12 and an income of, say, 2000.25; the second must then
        // store 32347.37. Using the newly drawn income instead would break the sum.
        EXPECT_DOUBLE_EQ(after["HistoricalReturn"].get<double>(),
                         before["HistoricalReturn"].get<double>() + before["yesterdayIncome"].get<double>());
        EXPECT_EQ(after["year"], to.year);
        EXPECT_EQ(after["month"], to.month);
        EXPECT_EQ(after["day"], to.day);
        ExpectWithin(after, "yesterdayIncome", 1500, 3000);
        ExpectWithin(after, "todayDividends", 200, 250); // drawn anew, not raised
        ExpectWithin(after, "yesterdayDividends", 30, 50);
        EXPECT_EQ(after["userID"], before["userID"]);
    }
}

TEST_F(RewardStateTest, AnEarlierFileIsReadAndWrittenBackWithItsStoredMembersUnchanged) {
    GameHarness game(NotStarted());
    // Members out of order, a few missing, one from a later version of the game.
    ordered_json file = {{"futureMember", {{"a", 1}}},
                         {"removeCount", 7},
                         {"openHBCount", 5},
                         {"userID", 412345},
                         {"year", 2026},
                         {"month", 12},
                         {"day", 23},
                         {"todayDividends", 210.5},
                         {"HistoricalReturn", 31000},
                         {"yesterdayIncome", 2000.25}};
    // Appended after the members above, so the file's order differs from the order in which the
    // game writes.
    for (const auto& [name, value] : kStored.items())
        file[name] = value;
    // kStored holds 9 for this member, so the 5 expected below can come only from the default.
    file.erase("getGodLv"); // missing: keeps its default
    ASSERT_TRUE(engine::WriteFileAtomic(File(game), file.dump()));
    game.EnterMainScene();

    const ordered_json j = wallet_files::Json(File(game));
    std::vector<std::string> order = kMemberOrder;
    // A member the game does not know is kept and moves behind the known ones, although it came
    // first in the file.
    order.push_back("futureMember");
    EXPECT_EQ(Names(j), order);
    for (const auto& [name, value] : kStored.items())
        if (name != "getGodLv") {
            // Includes members stored with unusual spellings, such as vedioCount and
            // TotleRedMoney: the names are part of the file format, and correcting one would lose
            // its saved value.
            EXPECT_EQ(j[name], value) << name;
        }
    EXPECT_EQ(j["getGodLv"], 5);
    EXPECT_EQ(j["futureMember"], file["futureMember"]);
    EXPECT_EQ(j["userID"], 412345); // not drawn again
    // The file had 5 and 7 in these two counters: a launch sets both back to 0, even on the same
    // day.
    EXPECT_EQ(j["openHBCount"], 0);
    EXPECT_EQ(j["removeCount"], 0);
    // Stored as the whole number 31000: an integer is accepted where the record has a double.
    EXPECT_EQ(j["HistoricalReturn"], 31000.0); // same day: not grown
    EXPECT_EQ(j["yesterdayIncome"], 2000.25);
    EXPECT_EQ(HB_DataManager::Instance().data.TotleRedMoney, 12.34);
}

TEST_F(RewardStateTest, ADamagedFileIsKeptAsideAndPlayStartsFromTheDefaults) {
    const std::string damaged[] = {
        "{\"userID\": 412345, \"todayDividends\": ", // cut off
        "[1, 2, 3]",                                 // not an object
        // A member of its own, nested deeper than it could be kept and written back.
        "{\"userID\": 412345, \"later\": " + std::string(200'000, '[') + std::string(200'000, ']') + "}",
    };
    for (const std::string& text : damaged) {
        // A short form for the messages, since the last text is over 400,000 characters long.
        const std::string shown = text.substr(0, 60);
        GameHarness game(NotStarted());
        ASSERT_TRUE(engine::WriteFileAtomic(File(game), text));
        game.EnterMainScene();
        // Looks for the prefix, because the rest of the name differs from one run to the next.
        const auto aside = wallet_files::Starting(game.dataDir(), "HB_Data_1.0.json.broken-");
        ASSERT_EQ(aside.size(), 1u) << shown;
        // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both long texts on a
        // failure.
        EXPECT_TRUE(wallet_files::Text(aside[0]) == text) << shown;
        bool warned = false;
        for (const auto& e : engine::log().Since(0))
            warned |=
                e.type == engine::LogType::Warning && e.text.find(aside[0].string()) != std::string::npos;
        EXPECT_TRUE(warned) << shown;
        // A fresh state, refreshed as on a first launch.
        const ordered_json j = wallet_files::Json(File(game));
        EXPECT_EQ(Names(j), kMemberOrder) << shown;
        // The same figure as on a first launch, so nothing of the damaged record was carried over.
        EXPECT_EQ(j["HistoricalReturn"], 30347.12);
        EXPECT_GE(j["userID"], 300000);
    }
}

// One member of the wrong type costs that member alone: it takes its default, the warning
// names it, and the file as it was is kept aside once, not at every launch.
TEST_F(RewardStateTest, AMemberOfTheWrongTypeTakesItsDefaultAndTheOthersKeepTheirValues) {
    // The expected values come from a fresh record, so this test follows when a default changes.
    const HB_JsonData defaults;
    // The wrong value is held as json, since its type is the point: 4.0 is written with its
    // fraction and read back as a floating-point number, not as the integer 4.
    struct Case {
        const char* member;
        ordered_json wrong;
        ordered_json fallback;
    };
    const Case cases[] = {
        {"closePageCount", 4.0, defaults.closePageCount},           // a whole number written 4.0
        {"getGodLv", 9.5, defaults.getGodLv},                       // a fraction
        {"lotteryChance", 3000000000LL, defaults.lotteryChance},    // past the 32-bit range
        {"redPacketRainTime", nullptr, defaults.redPacketRainTime}, // null for text
        {"isGetGod", 1, defaults.isGetGod},                         // a number for a flag
        {"TotleRedMoney", "12.34", defaults.TotleRedMoney},         // text for a number
        {"godCounts", {1, 2.5, 0, 0, 0}, defaults.godCounts},       // a fraction in the list
        {"userID", "412345", 0},                                    // drawn again, as it must be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        GameHarness game(NotStarted());
        // Dated today, so the launch draws no new day's figures and the userID is expected to
        // stay.
        ordered_json file = {{"userID", 412345}, {"year", 2026}, {"month", 12}, {"day", 23}};
        for (const auto& [name, value] : kStored.items())
            file[name] = value;
        // Comes after the stored values, which would otherwise put the right value back over the
        // wrong one.
        file[c.member] = c.wrong;
        const std::string text = file.dump();
        ASSERT_TRUE(engine::WriteFileAtomic(File(game), text));
        game.EnterMainScene();

        const ordered_json j = wallet_files::Json(File(game));
        // The neighbours must come through with their own values, which differ from the defaults,
        // so a whole record thrown away would show here.
        for (const auto& [name, value] : kStored.items())
            if (name != c.member) {
                EXPECT_EQ(j[name], value) << name;
            }
        if (std::string(c.member) == "userID") {
            // Its default is 0, which stands for no number yet, so the launch draws one; the
            // expected result is a range and not the fallback in the table.
            EXPECT_GE(j["userID"], 300000);
        } else {
            EXPECT_EQ(j[c.member], c.fallback);
            EXPECT_EQ(j["userID"], 412345);
        }
        bool named = false;
        for (const auto& e : engine::log().Since(0))
            named |= e.type == engine::LogType::Warning &&
                     e.text.find("\"" + std::string(c.member) + "\" of the wrong type") != std::string::npos;
        EXPECT_TRUE(named);
        const auto aside = wallet_files::Starting(game.dataDir(), "HB_Data_1.0.json.broken-");
        ASSERT_EQ(aside.size(), 1u);
        // The copy is the file as it was before mending, wrong member included, byte for byte.
        EXPECT_EQ(wallet_files::Text(aside[0]), text);

        // Mended on disk: the next launches read it as it is and keep nothing more.
        game.Relaunch();
        game.Relaunch();
        // Still one copy after two more launches: the first launch wrote the member back with a
        // proper type, so there is nothing left to refuse.
        EXPECT_EQ(wallet_files::Starting(game.dataDir(), "HB_Data_1.0.json.broken-").size(), 1u);
        EXPECT_EQ(wallet_files::Json(File(game))["userID"], j["userID"]);
    }
}

// A figure that has grown to the top of the double range stays a number: saved as null it
// would be refused at the next launch.
TEST_F(RewardStateTest, AReturnAtTheTopOfTheRangeIsSavedAsANumberThatLoadsAgain) {
    GameHarness game(NotStarted());
    // Dated the day before, so the launch adds the income: 1.7e308 + 1.7e308 is past the largest
    // double, about 1.8e308, and would become infinity. The json library writes infinity as null.
    const ordered_json file = {{"userID", 412345},
                               {"year", 2026},
                               {"month", 12},
                               {"day", 22},
                               {"HistoricalReturn", 1.7e308},
                               {"yesterdayIncome", 1.7e308}};
    ASSERT_TRUE(engine::WriteFileAtomic(File(game), file.dump()));
    game.EnterMainScene(); // a new day: yesterday's income is added
    const ordered_json j = wallet_files::Json(File(game));
    ASSERT_TRUE(j["HistoricalReturn"].is_number()) << j["HistoricalReturn"];
    EXPECT_EQ(j["HistoricalReturn"].get<double>(), std::numeric_limits<double>::max());
    // The record in memory is held at the top as well, not just the text that is saved.
    EXPECT_EQ(HB_DataManager::Instance().data.HistoricalReturn, std::numeric_limits<double>::max());

    game.Relaunch();
    // No copy set aside means that the saved number was read back without complaint.
    EXPECT_TRUE(wallet_files::Starting(game.dataDir(), "HB_Data_1.0.json.broken-").empty());
    EXPECT_EQ(wallet_files::Json(File(game))["HistoricalReturn"], j["HistoricalReturn"]);
    EXPECT_EQ(wallet_files::Json(File(game))["userID"], 412345);
}

// Whatever the record holds, the file has numbers where a double goes.
TEST(RewardStateFormat, ADoubleIsWrittenFinite) {
    constexpr double kTop = std::numeric_limits<double>::max();
    const std::pair<double, double> cases[] = {{std::numeric_limits<double>::infinity(), kTop},
                                               {-std::numeric_limits<double>::infinity(), -kTop},
                                               {std::numeric_limits<double>::quiet_NaN(), 0.0},
                                               {12.5, 12.5}};
    // Infinity goes to the largest double of its sign and NaN to 0; an ordinary 12.5 passes
    // unchanged.
    for (const auto& [value, written] : cases) {
        HB_JsonData data;
        data.HistoricalReturn = value;
        // Parsed back from the text, because null would appear only there and not in the record.
        const ordered_json j = ordered_json::parse(hb_json_format::ToText(data, ordered_json::object()));
        ASSERT_TRUE(j["HistoricalReturn"].is_number()) << value;
        EXPECT_EQ(j["HistoricalReturn"].get<double>(), written) << value;
    }
}

TEST_F(RewardStateTest, TwoDamagedFilesInOneSecondAreBothKept) {
    GameHarness game(NotStarted());
    ASSERT_TRUE(engine::WriteFileAtomic(File(game), "first"));
    game.EnterMainScene();
    // Damages the file again right after the first launch mended it, so both copies are likely to
    // fall in the same second and ask for the same name.
    ASSERT_TRUE(engine::WriteFileAtomic(File(game), "second"));
    game.Relaunch();
    game.EnterMainScene();
    const auto aside = wallet_files::Starting(game.dataDir(), "HB_Data_1.0.json.broken-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> kept = {wallet_files::Text(aside[0]), wallet_files::Text(aside[1])};
    // Sorted by content: the test wants both texts kept and does not care which name each one got.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RewardStateTest, SavingLeavesNoTemporaryAndAFailedSaveKeepsTheOldFile) {
    GameHarness game;
    // The dot at the end of the prefix leaves out the file itself and catches names such as ".tmp"
    // and ".broken-".
    EXPECT_TRUE(wallet_files::Starting(game.dataDir(), "HB_Data_1.0.json.").empty());
    const std::string saved = wallet_files::Text(File(game));

    // Where the temporary would go stands a folder: the write fails before touching the file.
    std::filesystem::create_directory(game.dataDir() / "HB_Data_1.0.json.tmp");
    HB_DataManager& hb = HB_DataManager::Instance();
    // Differs from the saved figure, which is at least 200, so a save that went through would
    // change the text compared below.
    hb.data.todayDividends = 1;
    hb.SaveByJson();
    EXPECT_EQ(wallet_files::Text(File(game)), saved);
    bool reported = false;
    for (const auto& e : engine::log().Since(0))
        reported |=
            e.type == engine::LogType::Warning && e.text.find("HB_Data_1.0.json") != std::string::npos;
    EXPECT_TRUE(reported);
    // The failure is also kept in the engine's saveError, apart from the log.
    EXPECT_NE(game->engine().saveError().find("HB_Data_1.0.json"), std::string::npos);
}

// Without a data folder the record lives in memory: a save writes nothing, not even in the
// current folder, and is no failure.
TEST_F(RewardStateTest, WithoutADataFolderASaveWritesNothing) {
    testing_support::TempDir here;
    // The current folder belongs to the whole process. It is put back after the block, before the
    // temporary folder is removed.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(here.path());
    // What a save with no folder in its path would write over, and then remove.
    std::ofstream(here.path() / ".tmp") << "keep";
    {
        // Drops the manager of an earlier test, so the instance used below starts under this
        // engine.
        engine::statics::ResetAll();
        engine::Engine bare(engine::EngineConfig{});
        HB_DataManager& hb = HB_DataManager::Instance();
        hb.LaunchRefresh();
        hb.SaveByJson();
        EXPECT_EQ(bare.saveError(), "");
        // Done inside the block, so the manager is reset while the engine it worked with still
        // exists.
        engine::statics::ResetAll();
    }
    std::filesystem::current_path(previous);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(here.path()))
        names.push_back(e.path().filename().string());
    // The one file laid out beforehand is still there and nothing has joined it; the next check
    // shows that its content was not touched either.
    EXPECT_EQ(names, std::vector<std::string>{".tmp"});
    EXPECT_EQ(wallet_files::Text(here.path() / ".tmp"), "keep");
}

// A folder path so long that the data folder's files fit in it but their kept-aside names do
// not: keeping a file aside fails there, for root as for anyone.
std::filesystem::path FolderWhereNothingCanBeKeptAside(const std::filesystem::path& base) {
    // PATH_MAX (4096 with its NUL) lies between "<folder>/HB_Data_1.0.json.tmp" and
    // "<folder>/HB_Data_1.0.json.broken-<10 digits>".
    constexpr std::size_t kLength = 4068;
    // With the slash, "HB_Data_1.0.json.tmp" adds 21 characters: 4068 + 21 = 4089, within the 4095
    // that can be used. The kept-aside name adds 35, which makes 4103 and is too long. The base
    // has to be much shorter than kLength.
    std::string folder = base.string();
    // A single name may have at most 255 characters, so the path is built from folders of 100. The
    // loop stops with 101 to 201 characters to go, which leaves the last name between 100 and 200.
    while (kLength - folder.size() > 201)
        folder += "/" + std::string(100, 'd');
    // The slash takes one of the remaining characters, so the path comes out at exactly kLength.
    folder += "/" + std::string(kLength - folder.size() - 1, 'd');
    std::filesystem::create_directories(folder);
    return folder;
}

// A damaged file that cannot be kept aside is the only copy there is: no save of this run
// writes over it, and the run knows its progress went unsaved.
TEST_F(RewardStateTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    const std::string kept[] = {
        "{\"userID\": 412345, \"todayDividends\": ", // cut off
        "{\"userID\": 412345, \"getGodLv\": 9.5}",   // a member of the wrong type
    };
    for (const std::string& text : kept) {
        SCOPED_TRACE(text);
        testing_support::TempDir base;
        const std::filesystem::path folder = FolderWhereNothingCanBeKeptAside(base.path());
        const std::filesystem::path file = folder / "HB_Data_1.0.json";
        ASSERT_TRUE(engine::WriteFileAtomic(file, text));
        // The manager must be made anew for each text, or it would carry the record and the
        // refusal to save over from the previous round.
        engine::statics::ResetAll();
        {
            // A bare engine instead of the harness, because the data folder has to be this very
            // long one.
            engine::EngineConfig config;
            config.dataDir = folder;
            engine::Engine run(config);
            HB_DataManager& hb = HB_DataManager::Instance();
            hb.LaunchRefresh();
            // A change followed by an explicit save: the refusal has to hold for later saves too,
            // not only for the one at launch.
            hb.data.todayDividends = 1;
            hb.SaveByJson();
            EXPECT_NE(run.saveError().find("HB_Data_1.0.json"), std::string::npos) << run.saveError();
            engine::statics::ResetAll();
        }
        // Unchanged in both cases, also where just one member was wrong and the rest could be
        // read.
        EXPECT_EQ(wallet_files::Text(file), text);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // The file stands alone: neither a temporary nor a partly written copy was left beside it.
        EXPECT_EQ(names, std::vector<std::string>{"HB_Data_1.0.json"});
    }
}

TEST_F(RewardStateTest, TheDayTestComparesYearMonthAndDay) {
    GameHarness game;
    HB_DataManager& hb = HB_DataManager::Instance();
    struct Case {
        int year, month, day;
        bool otherDay;
    };
    // Today is 2026-12-23. Each case after the first changes one part of the date, so leaving any
    // part out of the comparison fails a case. An earlier date and the unset year 0 both count as
    // another day.
    const Case cases[] = {{2026, 12, 23, false},
                          {0, 12, 23, true},
                          {2025, 12, 23, true},
                          {2026, 11, 23, true},
                          {2026, 12, 22, true}};
    for (const Case& c : cases) {
        hb.data.year = c.year;
        hb.data.month = c.month;
        hb.data.day = c.day;
        EXPECT_EQ(hb.isTheOtherDay(), c.otherDay) << c.year << "-" << c.month << "-" << c.day;
    }
    // The last case left the 22nd in the record, so SaveTime has to put today's date there itself.
    // The file is read afterwards because it must be saved at once, with no separate SaveByJson.
    hb.SaveTime();
    EXPECT_FALSE(hb.isTheOtherDay());
    const ordered_json j = wallet_files::Json(File(game));
    EXPECT_EQ(j["year"], 2026);
    EXPECT_EQ(j["month"], 12);
    EXPECT_EQ(j["day"], 23);
}

} // namespace
