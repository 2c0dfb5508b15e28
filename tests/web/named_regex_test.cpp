// Named groups as crash capture uses them, the same through PCRE2 and through the std::regex
// form of the browser build: this file is built against each.
#include <gtest/gtest.h>

#include "sdk/named_regex.h"

namespace {

TEST(NamedRegex, CrashPatternsMatchAlike) {
    // \S+ is greedy and gives characters back until a colon follows. "空引用:对象为空" has no space, so
    // the group first takes the whole subject, then backs up to the colon.
    const NamedRegex exception(R"(^(?<errorType>\S+):\s*(?<errorMessage>.*))", NamedRegex::kDotAll);
    // In "System.Exception: boom" the name first takes the colon too, then returns it, leaving
    // "System.Exception". The \s+ between the first two words accepts a double space.
    const NamedRegex unhandled(R"(^Unhandled\s+Exception:\s*(?<exceptionName>\S+):\s*(?<exceptionDetail>.*))",
                               NamedRegex::kDotAll);
    struct Case {
        const NamedRegex* pattern;
        const char* subject;
        bool matches;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {&exception, "NullReferenceException: Object not set", true, "NullReferenceException",
         "Object not set"},
        {&exception, "Error: two\nlines", true, "Error", "two\nlines"}, // "." takes newlines too
        {&exception, "空引用:对象为空", true, "空引用", "对象为空"},
        {&exception, "no colon here", false, "", ""},
        {&exception, " Leading: space", false, "", ""},
        {&unhandled, "Unhandled Exception: System.Exception: boom", true, "System.Exception", "boom"},
        {&unhandled, "Unhandled  Exception:Type:\n detail", true, "Type",
         "detail"}, // the spaces take the newline
        {&unhandled, "Handled Exception: A: b", false, "", ""},
    };
    for (const Case& c : cases) {
        // Each pattern has its own group names, so the address of the pattern decides which pair
        // to ask for.
        const bool isException = c.pattern == &exception;
        const std::vector<std::string> groups =
            isException ? std::vector<std::string>{"errorType", "errorMessage"}
                        : std::vector<std::string>{"exceptionName", "exceptionDetail"};
        const auto m = c.pattern->Match(c.subject, groups);
        // This has to stop the test on a mismatch, because the lines below read through m.
        // Subjects that rightly fail to match leave at the continue.
        ASSERT_EQ(m.has_value(), c.matches) << c.subject;
        if (!m) continue;
        EXPECT_EQ(m->at(groups[0]), c.first) << c.subject;
        EXPECT_EQ(m->at(groups[1]), c.second) << c.subject;
    }
}

TEST(NamedRegex, AGroupThatTookNothingReadsEmpty) {
    // On "y" the optional group a is skipped and b takes the letter. A group that took no part and
    // a name the pattern lacks must both read as empty text, not fail.
    const NamedRegex r(R"((?<a>x)?(?<b>y))", 0);
    const auto m = r.Match("y", {"a", "b", "missing"});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->at("a"), "");
    EXPECT_EQ(m->at("b"), "y");
    EXPECT_EQ(m->at("missing"), "");
}

TEST(NamedRegex, ABadPatternIsRefused) {
    // Both patterns must fail in the constructor, before any Match: one breaks off inside a group
    // name, the other never closes its group. std::regex_error derives from std::runtime_error, so
    // it would satisfy this check as well.
    EXPECT_THROW(NamedRegex("(?<open", 0), std::runtime_error);
    EXPECT_THROW(NamedRegex("(unclosed", 0), std::runtime_error);
}

} // namespace
