// The analyser: its headless bot plays a heap as the autoplayer plays it in the game, its
// output does not depend on the threads, and bad flags are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/analyze.h"
#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/game_state_report.h"
#include "app/options.h"
#include "app/solution_recording.h"
#include "engine/calendar.h"
#include "engine/random.h"
#include "playtest/level_model.h"
#include "puzzle/box_type.h"
#include "sdk/native_library.h"
#include "support/temp_dir.h"

namespace {

// Tries the values from 0 up to and including nont. A name that matches none of them also gives
// nont, so a misspelt kind shows up as a mismatch in the caller's comparison.
BoxType KindNamed(const std::string& name) {
    for (int k = 0; k <= static_cast<int>(BoxType::nont); ++k)
        if (BoxTypeName(static_cast<BoxType>(k)) == name) return static_cast<BoxType>(k);
    return BoxType::nont;
}

// The heap as the game shows it at the first look at a level.
std::vector<heap_rule::DealtItem> HeapOf(const nlohmann::json& look) {
    // Takes x and z from places 0 and 2 of the position; the height at place 1 is skipped, as the
    // layer stands for it. The report's order is kept, because the tests compare items by index.
    std::vector<heap_rule::DealtItem> heap;
    for (const auto& h : look["heap"])
        heap.push_back({KindNamed(h["kind"]), h["pos"][0].get<float>(), h["pos"][2].get<float>(),
                        h["layer"].get<int>()});
    return heap;
}

// Gives the text after the first `from` up to the next `to`, or an empty string when `from` is
// absent. When `to` is absent the length comes out huge and substr stops at the end of the text.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const auto a = text.find(from);
    if (a == std::string::npos) return "";
    const auto b = text.find(to, a + from.size());
    return text.substr(a + from.size(), b - a - from.size());
}

// Where level 1's map puts its items, as the analyser reads them.
std::optional<HeapSource> LevelOneHeap() {
    // ASSERT cannot be used in a function that returns a value, so a failed load is recorded here
    // and the callers stop on the empty optional.
    AnalyzeOptions o;
    o.level = 1;
    o.assetDir = GAME_ASSETS;
    std::string error;
    std::optional<HeapSource> source = LoadHeapSource(o, error);
    EXPECT_TRUE(source) << error;
    return source;
}

} // namespace

// Lets the autoplayer play the real game, keeps the heap it first saw on level 1 and the result it
// printed, then gives the same heap to the headless bot and compares the counts.
TEST(Analyze, HeadlessBotPlaysLevelOneAsTheAutoplayerDoes) {
    // A fixed date keeps the session independent of the day the test runs. This and the library
    // folder are global settings, so both are put back below.
    engine::SetTodayForTesting(engine::LocalDate{2026, 12, 23});
    NativeLibrary::SetFolder(std::filesystem::path(GAME_ASSETS).parent_path());
    testing_support::TempDir data;
    std::string printed;
    std::vector<heap_rule::DealtItem> heap;
    {
        // The inner scope ends the session before those settings are put back; the heap and the
        // printed text are declared outside it to outlive it.
        SessionConfig c;
        c.dataDir = data.path();
        c.assetDir = GAME_ASSETS;
        c.seed = 5;
        c.deviceSdk = true;
        c.adsMode = "success";
        GameSession game(c);
        std::ostringstream out;
        AutoPlayer::Options o;
        o.onLook = [&heap](const nlohmann::json& s) {
            // Keeps the first look that has items; a later one could show a heap already partly
            // played.
            if (heap.empty() && s["curLevel"] == 1 && !s["heap"].empty()) heap = HeapOf(s);
        };
        ASSERT_EQ(AutoPlayer(game, out, o).Run(), 0) << out.str();
        printed = out.str();
    }
    NativeLibrary::SetFolder({});
    engine::SetTodayForTesting(std::nullopt);
    ASSERT_EQ(heap.size(), 249u);
    // The rest of the line printed for level 1, from "result=" on.
    const std::string line = Between(printed, "level=1 ", "\n");
    ASSERT_NE(line.find("result=won"), std::string::npos) << printed;
    const BotRun run = PlayBot(LevelModel(heap), true);
    EXPECT_TRUE(run.won);
    // Compared as text, so the order and spacing of the three counts must match the printed line
    // as well as their values.
    EXPECT_EQ("taps=" + std::to_string(run.taps) + " skills=" + std::to_string(run.skills) +
                  " revives=" + std::to_string(run.revives),
              Between(line, "result=won ", " seconds"));
}

// A developer's start on an analysed deal: --level 1 --deal-seed S, then the hall's start, shows
// the heap that deal S of `analyze --level 1` measured, item by item.
TEST(Analyze, ADealSeedStartsTheLevelOnTheAnalysersDeal) {
    // Two seeds come from DealSeed, as the analyser numbers its deals, and 7 is a plain number, so
    // a seed need not be derived that way.
    const std::optional<HeapSource> source = LevelOneHeap();
    ASSERT_TRUE(source);
    for (const std::uint64_t seed : {DealSeed(1, 0), DealSeed(1, 41), std::uint64_t{7}}) {
        engine::Random random;
        random.Seed(seed);
        // The expected heap is dealt directly, from a generator seeded with the deal's seed alone.
        std::vector<heap_rule::DealtItem> dealt =
            heap_rule::Deal(source->positions, source->groups, source->kinds, random);
        testing_support::TempDir data;
        SessionConfig c;
        c.dataDir = data.path();
        c.assetDir = GAME_ASSETS;
        c.seed = 3; // the game's own source differs from the deal's
        c.startLevel = 1;
        c.dealSeed = seed;
        GameSession game(c);
        ASSERT_TRUE(game.booted());
        // Game time has to pass before the hall's button is clicked, and two more steps follow the
        // click before the state is read.
        game.Seconds(4.0);
        std::string error;
        ASSERT_TRUE(game.Click("Main/Canvas/Normal/PanelHall/panel/Start", &error)) << error;
        game.Step(2);
        const nlohmann::json state = GameStateReport(game.engine());
        ASSERT_EQ(state["curLevel"], 1) << seed;
        const std::vector<heap_rule::DealtItem> shown = HeapOf(state);
        // Stops on a difference in size, since the loop indexes both lists with one counter.
        ASSERT_EQ(shown.size(), dealt.size()) << seed;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].kind, dealt[i].kind) << seed << " item " << i;
            EXPECT_EQ(shown[i].layer, dealt[i].layer) << seed << " item " << i;
            EXPECT_FLOAT_EQ(shown[i].x, dealt[i].x) << seed << " item " << i;
            EXPECT_FLOAT_EQ(shown[i].z, dealt[i].z) << seed << " item " << i;
        }
    }
}

// A solution the game does not play as the solver does is refused, saying where, rather than
// written down: the game's items are not the deal's, an item is covered in the game, the item is
// not there, the moves stop short of the win.
TEST(Analyze, ASolutionTheGameDoesNotPlayIsRefused) {
    const std::optional<HeapSource> source = LevelOneHeap();
    ASSERT_TRUE(source);
    // Each call seeds a generator of its own, so a deal depends on its seed and not on the calls
    // before it.
    auto deal = [&](std::uint64_t seed) {
        engine::Random random;
        random.Seed(seed);
        return heap_rule::Deal(source->positions, source->groups, source->kinds, random);
    };
    const std::uint64_t seed = DealSeed(1, 0);
    SolutionDeal good{1, seed, deal(seed), {}};
    LevelModel level(good.heap);
    // The solver's own moves make the sound solution that the cases below spoil in one way each.
    good.moves = solver::Solve(level, 100000).moves;
    ASSERT_FALSE(good.moves.empty());
    int covered = 0;
    // Finds the first item with another on top; this relies on the heap having overlapping items.
    while (level.coveredNum(covered) == 0)
        ++covered;
    struct Case {
        const char* name;
        SolutionDeal deal;
        std::string said;
    };
    // The first case keeps the seed of deal 0 but carries the heap of deal 1. The third names the
    // index equal to the heap's size, one past the last item: with 249 items the valid ones are 0
    // to 248. The last keeps four moves of the solution.
    const std::vector<Case> cases = {
        {"another deal's heap", {1, seed, deal(DealSeed(1, 1)), good.moves}, "the game's item"},
        {"a covered item", {1, seed, good.heap, {covered}}, "cannot be taken"},
        {"an item beyond the heap",
         {1, seed, good.heap, {static_cast<int>(good.heap.size())}},
         "not in the game's heap"},
        {"short of the win",
         {1, seed, good.heap, {good.moves.begin(), good.moves.begin() + 4}},
         "leave items in the heap"},
    };
    NativeLibrary::SetFolder(std::filesystem::path(GAME_ASSETS).parent_path());
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(RecordSolution(c.deal, GAME_ASSETS, 1.0 / 60.0, &why)) << c.name;
        // The reason is checked too, so a case refused on other grounds does not pass.
        EXPECT_NE(why.find(c.said), std::string::npos) << c.name << ": " << why;
    }
    NativeLibrary::SetFolder({});
}

TEST(Analyze, TheThreadsDoNotChangeTheOutput) {
    testing_support::TempDir dir;
    // ASSERT needs a function returning void, so the results come back through the references. The
    // number of jobs is in the file name, which keeps the second run from replacing the first
    // one's table.
    auto run = [&](int jobs, std::string& table, std::string& csv) {
        AnalyzeOptions o;
        o.level = 1;
        o.deals = 6;
        o.seed = 9;
        o.jobs = jobs;
        o.budget = 3000;
        o.assetDir = GAME_ASSETS;
        o.csv = dir.path() / ("deals-" + std::to_string(jobs) + ".csv");
        std::ostringstream out, err;
        ASSERT_EQ(RunAnalyze(o, out, err), 0) << err.str();
        table = out.str();
        // The timing differs from run to run. Without the marker, find gives npos and the whole
        // text is kept.
        table = table.substr(0, table.find("time: ")); // all but the timing
        std::ifstream in(o.csv);
        csv.assign(std::istreambuf_iterator<char>(in), {});
    };
    std::string table1, csv1, table3, csv3;
    run(1, table1, csv1);
    run(3, table3, csv3);
    // Two empty tables would also be equal, so one is checked for content first.
    EXPECT_NE(table1.find("bot without skills"), std::string::npos) << table1;
    EXPECT_EQ(table1, table3);
    // One heading line and one line for each of the 6 deals.
    EXPECT_EQ(std::count(csv1.begin(), csv1.end(), '\n'), 7) << csv1;
    EXPECT_EQ(csv1, csv3);
    // Each table took its file's place whole; nothing was left beside them.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"deals-1.csv", "deals-3.csv"}));
}

TEST(Analyze, BadFlagsExitWithTwoAndSayWhy) {
    // Each row pairs the arguments, without a program name, with the flag the message must name.
    // That flag may be one that is absent, as in the first two rows, or one that lacks its value,
    // as with --budget.
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"--level", "1"}, "--deals"},
        {{"--deals", "10"}, "--level"},
        {{"--level", "x", "--deals", "10"}, "--level"},
        {{"--level", "78", "--deals", "10"}, "--level"},
        {{"--level", "1", "--deals", "0"}, "--deals"},
        {{"--level", "1", "--deals", "5", "--jobs", "0"}, "--jobs"},
        {{"--level", "1", "--deals", "5", "--budget"}, "--budget"},
        {{"--level", "1", "--deals", "5", "--frames", "3"}, "--frames"},
        {{"--level", "2", "--deals", "5", "--solutions", "s"}, "--solutions"},
        {{"--level", "1", "--deals", "5", "--step", "0.015625"}, "--step"},
        {{"--level", "1", "--deals", "5", "--solutions", "s", "--step", "0"}, "--step"},
        {{"--level", "1", "--deals", "5", "--map", "m.json", "--solutions", "s"}, "--solutions"},
    };
    for (const auto& [args, named] : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(AnalyzeCommand(static_cast<int>(args.size()), args.data(), out, err), 2) << named;
        EXPECT_NE(err.str().find(named), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(Analyze, AMapFileOfItsOwnIsDealtInTheLevelsKinds) {
    testing_support::TempDir dir;
    // A wide heap in two layers, every item of the lower one half covered.
    nlohmann::json items = nlohmann::json::array();
    // Each layer is 10 rows of 30: x runs from 0 to 14.5 and z from 0 to 9. Item i + 300 shares x
    // and z with item i at a greater height; items 47 and 347 both stand at x 8.5, z 1.
    for (int i = 0; i < 600; ++i)
        items.push_back({{"template", "Map/Item"},
                         {"name", "item" + std::to_string(i)},
                         {"pos", {(i % 30) * 0.5, i < 300 ? 0.2 : 0.6, (i / 30 % 10) * 1.0}}});
    const nlohmann::json map = {
        {"name", "Wide"}, {"children", nlohmann::json::array({{{"name", "Box"}, {"children", items}}})}};
    const auto file = dir.path() / "wide.json";
    std::ofstream(file) << map.dump();
    AnalyzeOptions o;
    o.level = 1;
    o.deals = 2;
    o.jobs = 2;
    o.budget = 500;
    o.map = file;
    o.assetDir = GAME_ASSETS;
    std::ostringstream out, err;
    ASSERT_EQ(RunAnalyze(o, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("600 items"), std::string::npos) << out.str();

    // The options are well formed and the run itself fails, hence 1 and not the 2 given for bad
    // flags.
    o.map = dir.path() / "missing.json";
    std::ostringstream out2, err2;
    EXPECT_EQ(RunAnalyze(o, out2, err2), 1);
    EXPECT_NE(err2.str().find("missing.json"), std::string::npos) << err2.str();
}

TEST(Analyze, TheCsvFileMayNotBeTheMapFileByAnyPath) {
    testing_support::TempDir dir;
    const std::filesystem::path map = dir.path() / "m2.json";
    // A map that can be played, so a run that took the CSV for another file would get to write it.
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < 6; ++i)
        items.push_back(
            {{"template", "Map/Item"}, {"name", "item" + std::to_string(i)}, {"pos", {i * 1.0, 0.2, 0.0}}});
    const std::string content =
        nlohmann::json{{"name", "Mine"},
                       {"children", nlohmann::json::array({{{"name", "Box"}, {"children", items}}})}}
            .dump();
    std::ofstream(map) << content;
    // The folder must exist for "sub/../m2.json" to resolve on disk.
    std::filesystem::create_directories(dir.path() / "sub");
    std::filesystem::create_symlink(map, dir.path() / "link.json");
    // A hard link is a second name for the same file, with no link to follow, so comparing
    // resolved paths would not reveal it.
    std::filesystem::create_hard_link(map, dir.path() / "hard.json");
    // Relative paths are read from the folder the command runs in.
    const std::filesystem::path was = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is restored at the end, before the
    // temporary folder goes.
    std::filesystem::current_path(dir.path());
    struct Case {
        const char* what;
        std::string csv, mapArg;
    };
    // In the last case no file exists to be compared on disk, so the two spellings have to be
    // matched as paths.
    const std::vector<Case> cases = {
        {"the same text", "m2.json", "m2.json"},
        {"./ before one", "m2.json", "./m2.json"},
        {"relative and absolute", map.string(), "m2.json"},
        {"through a folder and back", "sub/../m2.json", "m2.json"},
        {"a symbolic link", "link.json", "m2.json"},
        {"a hard link", "hard.json", "./m2.json"},
        {"neither there yet, one path two ways", "new.csv", "./sub/../new.csv"},
    };
    for (const Case& c : cases) {
        // Restores the map for each case, so one case cannot affect the next. Opening it this way
        // rewrites the file in place, and both links still lead to it.
        std::ofstream(map) << content;
        // The pointers borrow from `c`, which outlives the call. One deal and a small budget keep
        // a run short should it be let through.
        const std::vector<const char*> args = {
            "--level",   "1",     "--deals",        "1",     "--budget",   "10", "--assets",
            GAME_ASSETS, "--map", c.mapArg.c_str(), "--csv", c.csv.c_str()};
        std::ostringstream out, err;
        EXPECT_EQ(AnalyzeCommand(static_cast<int>(args.size()), args.data(), out, err), 2) << c.what;
        EXPECT_NE(err.str().find("--csv"), std::string::npos) << c.what << ": " << err.str();
        std::ifstream in(map);
        // Besides the refusal, the map must still hold its text.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << c.what;
    }
    std::string error;
    // The counterpart: a different file in the same folder is accepted, so --csv and --map may go
    // together.
    const std::vector<const char*> other = {"--level", "1",       "--deals", "1",
                                            "--map",   "m2.json", "--csv",   "m2.csv"};
    EXPECT_TRUE(ParseAnalyzeOptions(static_cast<int>(other.size()), other.data(), error)) << error;
    std::filesystem::current_path(was);
}
