// The command line.
#include <gtest/gtest.h>

#include <fstream>

#include "app/map_view.h"
#include "app/options.h"
#include "support/temp_dir.h"

namespace {

// Puts the program's name in front, as main would receive it, so an empty list still gives an argc
// of 1. The vector is taken by value and can be grown here. A refusal comes back as an empty
// optional with the reason in `error`.
std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "tripleheap");
    return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

} // namespace

TEST(Options, ReadsTheFlags) {
    std::string error;
    auto o = Parse({"--headless", "--frames", "120",        "--step",   "0.25",     "--seed",    "42",
                    "--data-dir", "d",        "--dev",      "--screen", "720x1498", "--channel", "oppoAd",
                    "--ads",      "none",     "--view-map", "2",        "--lang",   "en"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_DOUBLE_EQ(o->step, 0.25);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_TRUE(o->dev);
    EXPECT_EQ(o->screenWidth, 720);
    EXPECT_EQ(o->screenHeight, 1498);
    EXPECT_EQ(o->channel, "oppoAd");
    EXPECT_EQ(o->ads, "none");
    EXPECT_EQ(o->viewMap, 2);
    EXPECT_EQ(o->language, engine::Language::English);
    EXPECT_EQ(Parse({"--lang", "zh"}, error)->language, engine::Language::Chinese) << error;
    EXPECT_EQ(Parse({}, error)->language, std::nullopt) << "the system locale decides";
    EXPECT_FALSE(o->autoplay);
    EXPECT_FALSE(o->fullscreen);
    // Autoplay and fullscreen get command lines of their own because they clash with flags above:
    // the cases further down refuse autoplay with a map view, and fullscreen with headless.
    EXPECT_TRUE(Parse({"--headless", "--autoplay", "--seed", "3"}, error)->autoplay) << error;
    EXPECT_TRUE(Parse({"--fullscreen"}, error)->fullscreen) << error;
    EXPECT_TRUE(o->javaActivity.empty());
    EXPECT_EQ(o->deliberateFault, std::nullopt) << "a crash on purpose only when named";
    EXPECT_EQ(Parse({"--deliberate-fault", "null-at-third-landing"}, error)->deliberateFault,
              "null-at-third-landing")
        << error;
    // The class path is split at its colons and the empty pieces are dropped: four pieces here,
    // two of them empty, leave two entries. The `$` of a nested class is accepted in the
    // activity's name.
    auto java = Parse(
        {"--java-activity", "org.example.Sdk$Activity", "--java-class-path", "a.jar::b/classes:"}, error);
    ASSERT_TRUE(java) << error;
    EXPECT_EQ(java->javaActivity, "org.example.Sdk$Activity");
    EXPECT_EQ(java->javaClassPath, (std::vector<std::filesystem::path>{"a.jar", "b/classes"}));
}

TEST(Options, BadFlagsAreRefusedWithAReason) {
    // Some of these come close to good input: a language or a fault is matched with its case, a
    // class path is refused for want of an activity, and `nan` would slip past a check written as
    // step <= 0, because comparisons with it are false.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-1"},
        {"--step", "0"},
        {"--step", "nan"},
        {"--seed", "x"},
        {"--screen", "100"},
        {"--screen", "0x0"},
        {"--ads", "maybe"},
        {"--lang"},
        {"--lang", "fr"},
        {"--lang", "ZH"},
        {"--lang", ""},
        {"--channel", "a b"},
        {"--channel", "../x"},
        {"--view-map", "0"},
        {"--control", "--screenshot", "a.png"},
        {"--headless", "--screenshot", "a.png"},
        {"--screenshot", "a.png", "--frames", "0"},
        {"--headless", "--fullscreen"},
        {"--autoplay", "--control"},
        {"--autoplay", "--view-map", "1"},
        {"--java-activity", ""},
        {"--java-activity", "org/example/Activity"},
        {"--java-activity", "org..Activity"},
        {"--java-activity", ".Activity"},
        {"--java-class-path", "a.jar"},
        {"--deliberate-fault"},
        {"--deliberate-fault", "null"},
        {"--deliberate-fault", "Null-At-Third-Landing"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so that one case's message cannot stand in for the next one's.
        std::string error;
        EXPECT_FALSE(Parse(c, error)) << c.front();
        EXPECT_FALSE(error.empty()) << c.front();
    }
}

TEST(Options, AMapToViewMustBeAmongTheAssets) {
    // The maps are whatever the asset folder holds, in number order; other files are no maps.
    testing_support::TempDir own, none;
    std::filesystem::create_directories(own.path() / "Map");
    // Map02.json is left out for its leading zero, which is why map 2 is missing from this folder
    // below. Sorting by name would put Map10 before Map3, so the expected order has to come from
    // the numbers.
    for (const char* name : {"Map10.json", "Map3.json", "Map1.json", "Map02.json", "Mapx.json", "Map.json",
                             "Item.json", "Map4.png"})
        std::ofstream(own.path() / "Map" / name) << "{}";
    EXPECT_EQ(MapNumbers(own.path()), (std::vector<int>{1, 3, 10}));
    struct Case {
        std::filesystem::path assets;
        int map;
        std::string problem;
    };
    // An empty problem means the map can be shown. The folder without a Map directory has to give
    // a message too, not an exception from listing it.
    for (const Case& c :
         {Case{GAME_ASSETS, 1, ""}, Case{GAME_ASSETS, 2, ""},
          Case{GAME_ASSETS, 3, "map 3 does not exist (maps: 1, 2)"}, Case{own.path(), 10, ""},
          Case{own.path(), 2, "map 2 does not exist (maps: 1, 3, 10)"},
          Case{none.path(), 1,
               "map 1 does not exist (there are no maps in " + (none.path() / "Map").string() + ")"}})
        EXPECT_EQ(MapViewProblem(c.map, c.assets), c.problem) << c.assets << " map " << c.map;
}

TEST(Options, AWrongLanguageNamesTheTwoThereAre) {
    std::string error;
    EXPECT_FALSE(Parse({"--lang", "fr"}, error));
    EXPECT_EQ(error, "--lang needs \"zh\" (Chinese) or \"en\" (English), not \"fr\"");
}
