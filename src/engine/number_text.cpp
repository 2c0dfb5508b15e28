#include "engine/number_text.h"

#include <charconv>
#include <cstdio>

namespace engine {

std::string OneDecimal(float v) {
    char buf[64];
#ifdef __EMSCRIPTEN__
    // Its libc++ has no to_chars for floats; the browser build never changes the C locale.
    const int n = std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, static_cast<std::size_t>(n))
                                                     : std::string("0.0");
#else
    // Whatever locale a library sets, the point stays a point.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0.0");
#endif
}

} // namespace engine
