/*
 * Turns the two strings of a browser key event into an engine key name and into typed text,
 * keeping no state between calls. A name is sought first by position on the keyboard, then among
 * the function keys, then by side for modifiers, and last by what the key means; the first match
 * wins.
 */
#include "engine/backends/web/web_keys.h"

#include <utility>

namespace engine::web {

std::string KeyName(std::string_view key, std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return std::string(1, code[3]);
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return std::string(1, code[5]);
    // The digit check on key[1] keeps stoi from throwing on other text. "F12" gives 12 and is
    // returned; "F13" passes the check, fails the range and ends as an empty name.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        const int n = std::stoi(std::string(key.substr(1)));
        if (n >= 1 && n <= 12) return std::string(key);
    }
    static constexpr std::pair<std::string_view, std::string_view> kByCode[] = {
        {"ShiftLeft", "LeftShift"},       {"ShiftRight", "RightShift"}, {"ControlLeft", "LeftControl"},
        {"ControlRight", "RightControl"}, {"AltLeft", "LeftAlt"},       {"AltRight", "RightAlt"},
        {"NumpadEnter", "Return"},
    };
    for (const auto& [from, to] : kByCode)
        if (code == from) return std::string(to);
    static constexpr std::pair<std::string_view, std::string_view> kByKey[] = {
        {"Escape", "Escape"},       {"GoBack", "Escape"}, // a phone's back key means the same
        {"BrowserBack", "Escape"},  {" ", "Space"},           {"Enter", "Return"},
        {"Backspace", "Backspace"}, {"Tab", "Tab"},           {"Delete", "Delete"},
        {"ArrowLeft", "Left"},      {"ArrowRight", "Right"},  {"ArrowUp", "Up"},
        {"ArrowDown", "Down"},      {"Home", "Home"},         {"End", "End"},
        {"PageUp", "PageUp"},       {"PageDown", "PageDown"},
    };
    for (const auto& [from, to] : kByKey)
        if (key == from) return std::string(to);
    return {};
}

std::string TypedText(std::string_view key) {
    if (key.empty()) return {};
    // One UTF-8 character: a lead byte and only continuation bytes after it.
    const auto lead = static_cast<unsigned char>(key[0]);
    // The lead byte tells the length: "Enter" starts with an ASCII byte, so 1 is compared with 5
    // and nothing is typed. A stray continuation byte gives 0, which no non-empty key matches.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length != key.size()) return {};
    if (length == 1 && (lead < 0x20 || lead == 0x7F)) return {};
    return std::string(key);
}

} // namespace engine::web
