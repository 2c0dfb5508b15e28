// The player's texts: the language a locale picks, the tables by id, and what happens when the
// English table lacks a text or cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/texts.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"

namespace {

using engine::Language;

// The variables rank LC_ALL, LC_MESSAGES, LANG, and the first one that is set settles the matter
// even when it names neither language. With LC_ALL as "C.UTF-8" and LANG as "zh_CN.UTF-8" the
// answer is English, because LANG is no longer asked. A null pointer stands for a variable that is
// not set.
TEST(Locale, TheFirstSetOfLcAllLcMessagesAndLangDecides) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    const Language zh = Language::Chinese, en = Language::English;
    const Case cases[] = {
        {nullptr, nullptr, nullptr, en},
        {nullptr, nullptr, "zh_CN.UTF-8", zh},
        {nullptr, nullptr, "zh_TW", zh},
        {nullptr, nullptr, "zh", zh},
        {nullptr, nullptr, "en_US.UTF-8", en},
        {nullptr, nullptr, "C", en},
        {nullptr, nullptr, "de_DE.UTF-8", en},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", zh},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", en},
        {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", en},
        {"zh_HK.UTF-8", "en_US.UTF-8", "en_US.UTF-8", zh},
        {"C.UTF-8", nullptr, "zh_CN.UTF-8", en},
        // An empty variable counts as not set.
        {"", "zh_CN.UTF-8", "en_US.UTF-8", zh},
        {"", "", "zh_CN.UTF-8", zh},
        {"", "", "", en},
    };
    // The names are streamed with "-" in place of null, since streaming a null char pointer is
    // undefined.
    for (const Case& c : cases)
        EXPECT_EQ(engine::LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / "
            << (c.lang ? c.lang : "-");
}

TEST(Locale, TheSystemLanguageIsReadFromTheEnvironment) {
    // Each test runs in a process of its own; the variables are put back all the same.
    struct Saved {
        const char* name;
        // Empty optional means the variable was not set, which differs from set to an empty
        // string: the first is undone with unsetenv, the second with setenv.
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The value is copied into a string at once, because the pointer from getenv may no longer
        // hold after the setenv calls below.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    // LC_ML outranks the other two, so a value inherited from the shell would hide them.
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    // LC_MESSAGES says Chinese and LANG says English, so this passes only if LC_MESSAGES is asked
    // first. Setting LC_ALL afterwards turns the answer round, which also shows that the
    // environment is read again on each call.
    EXPECT_EQ(engine::SystemLanguage(), Language::Chinese);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(engine::SystemLanguage(), Language::English);
    for (const Saved& s : saved)
        s.value ? setenv(s.name, s.value->c_str(), 1) : unsetenv(s.name);
}

TEST(Locale, OnlyTheTwoCodesNameALanguage) {
    EXPECT_EQ(engine::ParseLanguage("zh"), Language::Chinese);
    EXPECT_EQ(engine::ParseLanguage("en"), Language::English);
    // The match is exact: other case, a longer locale name or a trailing space gives nullopt, not
    // a nearest guess.
    for (const char* bad : {"", "fr", "ZH", "EN", "zh_CN", "english", "en "})
        EXPECT_EQ(engine::ParseLanguage(bad), std::nullopt) << bad;
    EXPECT_STREQ(engine::LanguageCode(Language::Chinese), "zh");
    EXPECT_STREQ(engine::LanguageCode(Language::English), "en");
}

// A folder of tables; a table given as nullopt is not there at all.
class TextTables : public ::testing::Test {
protected:
    // Replaces the whole table file. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before a Texts reads it. Binary mode keeps the bytes as
    // given.
    void Write(const char* code, const std::string& content) {
        std::ofstream(folder_.path() / (std::string(code) + ".json"), std::ios::binary) << content;
    }
    // The log is shared by the whole process, so it is emptied to let the counts below start from
    // zero. Only the Chinese table is written here; each test decides what the English one holds,
    // or whether there is one.
    void SetUp() override {
        engine::log().Clear();
        Write("zh", R"({"hall.start": "开始游戏", "main.level": "第{n}关", "only.zh": "仅中文"})");
    }
    // Counts entries of one type that contain `part` anywhere. The conditional binds last, so both
    // tests must hold for an entry to add 1.
    int LogCount(engine::LogType type, const std::string& part) const {
        int n = 0;
        for (const engine::LogEntry& e : engine::log().Since(0))
            n += e.type == type && e.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    int Warnings() const { return LogCount(engine::LogType::Warning, "texts:"); }
    int Errors() const { return LogCount(engine::LogType::Error, "texts:"); }

    testing_support::TempDir folder_;
};

TEST_F(TextTables, EachLanguageReadsItsOwnTable) {
    Write("en", R"({"hall.start": "Start", "main.level": "Level {n}", "only.zh": "Chinese only"})");
    // Both read the same folder and differ only in the language asked for.
    const engine::Texts zh(folder_.path(), Language::Chinese), en(folder_.path(), Language::English);
    EXPECT_EQ(zh.Get("hall.start"), "开始游戏");
    EXPECT_EQ(en.Get("hall.start"), "Start");
    // Format takes the name without braces: "n" fills {n}.
    EXPECT_EQ(zh.Format("main.level", {{"n", "3"}}), "第3关");
    EXPECT_EQ(en.Format("main.level", {{"n", "3"}}), "Level 3");
    EXPECT_TRUE(en.Has("only.zh"));
    // Complete tables must leave the log without a word, which guards against warnings given for
    // texts that are there.
    EXPECT_EQ(Warnings() + Errors(), 0);
}

TEST_F(TextTables, ATextMissingInEnglishIsShownInChineseWithOneWarning) {
    Write("en", R"({"hall.start": "Start", "main.level": "Level {n}"})");
    const engine::Texts en(folder_.path(), Language::English);
    // Has speaks for the language's own table alone, so it is false even though Get finds a text
    // by falling back to Chinese.
    EXPECT_FALSE(en.Has("only.zh"));
    EXPECT_EQ(en.Get("only.zh"), "仅中文");
    // The second call returns the same text but must not warn again; the count below would
    // otherwise be 2.
    EXPECT_EQ(en.Get("only.zh"), "仅中文");
    EXPECT_EQ(LogCount(engine::LogType::Warning, "en.json has no \"only.zh\""), 1) << "once per id";
    EXPECT_EQ(en.Get("hall.start"), "Start");
    // Reading a text that the English table does have adds nothing to the one warning.
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(TextTables, AnIdNoTableHasShowsItselfWithOneWarning) {
    for (Language language : {Language::Chinese, Language::English}) {
        // Both passes look up the same id, so without this the second would count the first one's
        // warning as well.
        engine::log().Clear();
        Write("en", R"({"hall.start": "Start"})");
        // A new object for each pass also starts with no ids warned about.
        const engine::Texts texts(folder_.path(), language);
        // The id itself comes back, not an empty string, so a gap shows up on screen.
        EXPECT_EQ(texts.Get("no.such"), "no.such");
        EXPECT_EQ(texts.Get("no.such"), "no.such");
        EXPECT_EQ(LogCount(engine::LogType::Warning, "no table has \"no.such\""), 1)
            << engine::LanguageCode(language);
    }
}

TEST_F(TextTables, ABrokenEnglishTableIsSaidOnceAndTheGameGoesOnInChinese) {
    struct Case {
        const char* name;
        std::optional<std::string> content;
        const char* said;
    };
    // Three ways to fail, each with its own wording: no file, JSON cut off in the middle, and JSON
    // that parses but holds a list where an object is needed.
    for (const Case& c : {Case{"missing", std::nullopt, "cannot be read"},
                          Case{"not JSON", "{\"hall.start\": ", "is not JSON"},
                          Case{"a list", R"(["Start"])", "is not a JSON object"}}) {
        SCOPED_TRACE(c.name);
        engine::log().Clear();
        // Takes away the table of the pass before. Where there is none, remove just returns false
        // and does not throw.
        std::filesystem::remove(folder_.path() / "en.json");
        if (c.content) Write("en", *c.content);
        const engine::Texts en(folder_.path(), Language::English);
        EXPECT_EQ(en.Get("hall.start"), "开始游戏");
        EXPECT_EQ(en.Format("main.level", {{"n", "2"}}), "第2关");
        // The error names the full path, says what is wrong and mentions Chinese. Each is counted
        // apart, and a count of 1 shows that neither lookup above repeated it.
        EXPECT_EQ(LogCount(engine::LogType::Error, (folder_.path() / "en.json").string()), 1);
        EXPECT_EQ(LogCount(engine::LogType::Error, c.said), 1);
        EXPECT_EQ(LogCount(engine::LogType::Error, "Chinese"), 1);
        EXPECT_EQ(Warnings(), 0) << "no warning per text once the table is known to be broken";
    }
}

TEST_F(TextTables, ABrokenChineseTableIsSaidOnceAndItsIdsAreShown) {
    Write("zh", "not json");
    Write("en", R"({"hall.start": "Start"})");
    // The English set reads the Chinese table too, as its fallback, so the broken file is met
    // twice. That is where the counts of 2 below come from.
    const engine::Texts zh(folder_.path(), Language::Chinese), en(folder_.path(), Language::English);
    EXPECT_EQ(zh.Get("hall.start"), "hall.start");
    EXPECT_EQ(en.Get("hall.start"), "Start");
    // Missing in English and with no Chinese table to fall back on, the id is all that is left to
    // show.
    EXPECT_EQ(en.Get("main.level"), "main.level");
    EXPECT_EQ(LogCount(engine::LogType::Error, (folder_.path() / "zh.json").string() + " is not JSON"), 2)
        << "once for each table set";
    EXPECT_EQ(LogCount(engine::LogType::Error, "texts show their ids"), 2);
}

TEST_F(TextTables, AnEntryThatIsNoTextIsLeftOut) {
    // The number 5 is not turned into "5". The entry is dropped with a warning and the lookup
    // falls back to Chinese, while its neighbour in the same file stays in use.
    Write("en", R"({"hall.start": 5, "main.level": "Level {n}"})");
    const engine::Texts en(folder_.path(), Language::English);
    EXPECT_EQ(en.Get("hall.start"), "开始游戏");
    EXPECT_EQ(LogCount(engine::LogType::Warning, "\"hall.start\" in"), 1);
    EXPECT_EQ(en.Get("main.level"), "Level {n}");
}

// Filling is a single pass over the template. With y given as "{x}", the result keeps that "{x}"
// as it is, because a filled-in value is not searched again. A name with no value and a brace that
// never closes are left as written.
TEST_F(TextTables, FormatFillsNamedPlacesOnce) {
    Write("zh", R"({"a": "{x} and {y}, {x}; {unknown} {", "b": "{x}{x}"})");
    const engine::Texts zh(folder_.path(), Language::Chinese);
    EXPECT_EQ(zh.Format("a", {{"x", "1"}, {"y", "{x}"}}), "1 and {x}, 1; {unknown} {");
    EXPECT_EQ(zh.Format("b", {{"x", "7"}}), "77");
}

TEST(TextTemplates, TextIdAndPlaceholderIdAreLookedUpInThePlayersLanguage) {
    testing_support::TempDir assets, data;
    std::filesystem::create_directories(assets.path() / "Texts");
    std::ofstream(assets.path() / "Texts" / "zh.json") << R"({"ok": "确定", "name": "输入名字"})";
    std::ofstream(assets.path() / "Texts" / "en.json") << R"({"ok": "OK", "name": "Your name"})";
    // Paths such as "input/shown" are counted from the root of the tree, the same way Find takes
    // them below. The first label carries both a literal text and a textId, to see which one wins.
    const nlohmann::json tree = nlohmann::json::parse(R"({
        "name": "Form", "rect": {},
        "children": [
            { "name": "ok", "rect": {}, "components": [{ "type": "Text", "text": "literal", "textId": "ok",
                                                       "bestFit": true, "minFontSize": 20 }] },
            { "name": "input", "rect": {}, "components": [{ "type": "InputField", "placeholderId": "name",
                                                          "textComponent": "input/shown" }],
              "children": [{ "name": "shown", "rect": {}, "components": [{ "type": "Text" }] }] }
        ]
    })");
    for (const auto& [language, ok, name] : {std::tuple{Language::Chinese, "确定", "输入名字"},
                                             std::tuple{Language::English, "OK", "Your name"}}) {
        engine::EngineConfig config;
        config.dataDir = data.path();
        config.assetDir = assets.path();
        config.language = language;
        // The language is fixed in the config, so each one gets an engine of its own. `form` is
        // declared later and so is destroyed before the engine that built it.
        engine::Engine e(config);
        std::string error;
        // Build hands over ownership and gives null on failure, with the reason in `error`.
        std::unique_ptr<engine::SceneObject> form = e.resources().Build(tree, true, &error);
        ASSERT_TRUE(form) << error;
        auto* label = form->Find("ok")->GetComponent<engine::Text>();
        // The looked-up text replaces "literal", and the id stays on the component.
        EXPECT_EQ(label->text, ok);
        EXPECT_EQ(label->textId, "ok");
        EXPECT_TRUE(label->bestFit);
        EXPECT_EQ(label->minFontSize, 20);
        EXPECT_EQ(form->Find("input")->GetComponent<engine::InputField>()->placeholder, name);
        // Nothing has been typed, so the field's text component shows the placeholder, already in
        // the right language.
        EXPECT_EQ(form->Find("input/shown")->GetComponent<engine::Text>()->text, name);
    }
}

} // namespace
