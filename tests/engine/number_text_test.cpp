// One decimal, as the counters and the loading text show numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "engine/number_text.h"

// Rounded as "%.1f" rounds the float's exact value: 0.25 is a tie and goes to the even tenth,
// 0.35f lies below 0.35.
TEST(OneDecimal, RoundsAsPrintfAndAlwaysShowsTheTenth) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.0"},     {-0.0f, "-0.0"}, {1.0f, "1.0"},     {0.25f, "0.2"},
        {0.35f, "0.3"},    {0.05f, "0.1"},  {33.333f, "33.3"}, {99.95f, "99.9"},
        {100.0f, "100.0"}, {-2.5f, "-2.5"}, {499.9f, "499.9"}, {1e7f, "10000000.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::OneDecimal(c.value), c.text) << c.value;
}

#ifndef __EMSCRIPTEN__
// A library that sets a locale of its own must not turn the point into a comma.
TEST(OneDecimal, KeepsThePointUnderAnotherNumericLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string restore = previous ? previous : "C";
    bool set = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            set = true;
            break;
        }
    if (!set) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    const std::string text = engine::OneDecimal(2.5f);
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_EQ(text, "2.5");
}
#endif
