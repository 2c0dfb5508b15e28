// The folder that keeps what the feedback form submits: the cut, the numbering, the bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/file_io.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "ui/feedback_box.h"

namespace {

using testing_support::FileNames;
using testing_support::ReadJson;

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The count n is in copies of s, not bytes: Repeat("字", 4001) gives 4001 characters, which UTF-8
// stores in 12003 bytes. A count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct CutCase {
    const char* name;
    std::string typed, kept;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its
// messages, rather than a dump of the struct.
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedbackCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(FeedbackCut, EachTextIsCutToItsCharacterLimit) {
    const CutCase& c = GetParam();
    testing_support::TempDir data;
    const fs::path file =
        feedback_box::Save(data.path(), {c.typed, c.typed + c.typed, "t", "v", "run-1.jsonl"});
    ASSERT_FALSE(file.empty());
    const nlohmann::json j = ReadJson(file);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["title"], c.kept);
    // The title is held against a literal, while the description's expected text comes from Cut
    // itself, so this line checks that Save applies the same cut with kMaxChars. For "OneOver" the
    // doubled text has 8002 letters, for "Short" it is "hihi" and stays whole.
    EXPECT_EQ(j["description"], feedback_box::Cut(c.typed + c.typed, feedback_box::kMaxChars));
    EXPECT_EQ(j["time"], "t");
    EXPECT_EQ(j["version"], "v");
    EXPECT_EQ(j["recording"], "run-1.jsonl");
}

// "MixedAtTheEdge" has 3999 + 2 = 4001 characters, so just one 字 is kept. What is kept takes 3999
// + 3 = 4002 bytes, so a limit counted in bytes would fail here.
INSTANTIATE_TEST_SUITE_P(
    Texts, FeedbackCut,
    ::testing::Values(CutCase{"Short", "hi", "hi"},
                      CutCase{"AtTheLimit", std::string(4000, 'a'), std::string(4000, 'a')},
                      CutCase{"OneOver", std::string(4001, 'a'), std::string(4000, 'a')},
                      CutCase{"ChineseCountsCharactersNotBytes", Repeat("字", 4001), Repeat("字", 4000)},
                      CutCase{"MixedAtTheEdge", std::string(3999, 'a') + "字字",
                              std::string(3999, 'a') + "字"}),
    [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

TEST(FeedbackBox, AFullFolderLetsTheOldestGoOnceTheNewOneIsWritten) {
    testing_support::TempDir data;
    const fs::path folder = data.path() / feedback_box::kFolder;
    fs::create_directories(folder);
    for (int n = 1; n <= feedback_box::kMaxFiles; ++n) {
        char name[32];
        // The zero padding makes the order of names the order of numbers, which the check on the
        // last name below relies on.
        std::snprintf(name, sizeof name, "%06d.json", n);
        std::ofstream(folder / name) << "{}";
    }
    std::ofstream(folder / "notes.txt") << "the player's own file";

    // With the folder full up to 000100, the new file takes the next number and only the lowest
    // one goes. The second save repeats this: 000102 comes in and 000002 goes out.
    EXPECT_EQ(feedback_box::Save(data.path(), {"a", "", "t", "v", ""}), folder / "000101.json");
    EXPECT_FALSE(fs::exists(folder / "000001.json"));
    EXPECT_TRUE(fs::exists(folder / "000002.json"));
    EXPECT_EQ(feedback_box::Save(data.path(), {"b", "", "t", "v", ""}), folder / "000102.json");
    EXPECT_FALSE(fs::exists(folder / "000002.json"));
    const Names names = FileNames(folder);
    // The extra one is notes.txt: it neither counts towards the bound nor gets deleted, and it
    // sorts last because digits come before letters.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(feedback_box::kMaxFiles) + 1);
    EXPECT_EQ(names.back(), "notes.txt");
    EXPECT_EQ(ReadJson(folder / "000102.json")["title"], "b");
}

TEST(FeedbackBox, NumbersGoOnFromTheHighestKept) {
    testing_support::TempDir data;
    const fs::path folder = data.path() / feedback_box::kFolder;
    fs::create_directories(folder);
    std::ofstream(folder / "000005.json") << "{}";
    std::ofstream(folder / "40.json") << "{}";
    // The name without padding still counts as number 40, so the next is 41. The gap from 6 to 39
    // is not filled.
    EXPECT_EQ(feedback_box::Save(data.path(), {"a", "", "t", "v", ""}), folder / "000041.json");
    EXPECT_EQ(FileNames(folder), (Names{"000005.json", "000041.json", "40.json"}));
}

TEST(FeedbackBox, WithoutADataFolderNothingIsWritten) {
    std::string error;
    // An empty data path must give an empty path back, with the reason put in the error string.
    EXPECT_TRUE(feedback_box::Save({}, {"a", "b", "t", "v", ""}, &error).empty());
    EXPECT_FALSE(error.empty());
}

} // namespace
