// The browser's key events as the engine names them.
#include <gtest/gtest.h>

#include "engine/backends/web/web_keys.h"

namespace {

using engine::web::KeyName;
using engine::web::TypedText;

// Letters, digits and the left or right of a modifier follow the physical code, so "!" on Digit1
// is still "1". GoBack comes with an empty code, so there the key alone must decide. Keys without
// a name, such as F13, give empty text.
TEST(WebKeys, NamesKeysAsTheWindowDoes) {
    struct Case {
        const char* key;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {"a", "KeyA", "A"},
        {"A", "KeyA", "A"},
        {"q", "KeyA", "A"}, // by place, not layout
        {"!", "Digit1", "1"},
        {"4", "Digit4", "4"},
        {"Escape", "Escape", "Escape"},
        {"GoBack", "", "Escape"},
        {" ", "Space", "Space"},
        {"Enter", "Enter", "Return"},
        {"Enter", "NumpadEnter", "Return"},
        {"Tab", "Tab", "Tab"},
        {"ArrowLeft", "ArrowLeft", "Left"},
        {"ArrowDown", "ArrowDown", "Down"},
        {"F1", "F1", "F1"},
        {"F12", "F12", "F12"},
        {"F13", "F13", ""},
        {"Shift", "ShiftLeft", "LeftShift"},
        {"Control", "ControlRight", "RightControl"},
        {"Backspace", "Backspace", "Backspace"},
        {"Dead", "Quote", ""},
        {"Unidentified", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyName(c.key, c.code), c.name) << c.key << " " << c.code;
}

// One character means one code point, not one byte: "中" is three bytes in UTF-8 and "😀" is four,
// yet both are typed. Longer values such as "Enter" are key names and type nothing, and neither
// does "\x7f", a single but unprintable character.
TEST(WebKeys, OnlyOneCharacterTypesText) {
    struct Case {
        const char* key;
        const char* typed;
    };
    const Case cases[] = {{"a", "a"},    {"Z", "Z"},    {" ", " "}, {"é", "é"},   {"中", "中"}, {"😀", "😀"},
                          {"Enter", ""}, {"Shift", ""}, {"", ""},   {"\x7f", ""}, {"ab", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TypedText(c.key), c.typed) << c.key;
}

} // namespace
