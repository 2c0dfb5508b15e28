#pragma once

#include <string>
#include <string_view>

namespace engine::web {

// The engine's name for a browser key ("A", "7", "Escape", "Left", "F5", "LeftShift" ...) from
// the event's `key` and `code`; empty for keys it does not name. Letters and digits go by
// their place on the keyboard (`code`), so a layout or Shift does not change them.
std::string KeyName(std::string_view key, std::string_view code);

// The text a key types: `key` when it is one character, else empty ("Enter", "Shift").
std::string TypedText(std::string_view key);

} // namespace engine::web
