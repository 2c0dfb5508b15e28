/*
 * Loads, checks and saves the window's size and position, and adapts them to the displays present.
 * Loading accepts a file whole or not at all: a problem found by Parse moves the file aside and
 * leaves the geometry unset. FitToDisplays is a separate step on plain values, so a loaded
 * geometry can still name a place that no display covers until it has run.
 */
#include "engine/window_geometry.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/file_io.h"

namespace engine {
namespace {

// Desktops reach a few displays to the left of or above the first, never this far.
constexpr long long kMaxOffset = 1 << 20;
// A position is used when at least this much of the window, each way, lies on one display:
// enough to see it and take it by its border.
constexpr int kVisibleSide = 64;

bool ReadSide(const nlohmann::json& j, const char* key, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    // An unsigned value too big for long long turns negative here and is refused by the lower
    // bound.
    const long long v = it->get<long long>();
    if (v < 1 || v > kMaxWindowSide) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadOffset(const nlohmann::json& j, const char* key, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    // Unsigned values past the range read as large and are refused like them.
    const long long v = it->is_number_unsigned() && it->get<unsigned long long>() > kMaxOffset
                            ? kMaxOffset + 1
                            : it->get<long long>();
    if (v < -kMaxOffset || v > kMaxOffset) return false;
    out = static_cast<int>(v);
    return true;
}

// The problem with the file's text, or "" with the geometry in `g`.
std::string Parse(const std::string& text, WindowGeometry& g) {
    // With exceptions turned off, bad text comes back as a discarded value, which is tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return "is not valid JSON";
    if (!j.is_object()) return "is not a JSON object";
    // A failure here may leave g half filled, so the caller uses it only when the returned text is
    // empty.
    if (!ReadSide(j, "width", g.width) || !ReadSide(j, "height", g.height))
        return "has no whole \"width\" and \"height\" from 1 to " + std::to_string(kMaxWindowSide);
    const bool hasX = j.contains("x"), hasY = j.contains("y");
    // A lone coordinate is refused rather than completed with a guess; having neither is valid and
    // means no position.
    if (hasX != hasY) return "has only one of \"x\" and \"y\"";
    if (hasX && (!ReadOffset(j, "x", g.x) || !ReadOffset(j, "y", g.y)))
        return "has an \"x\" or \"y\" that is not a whole number within " + std::to_string(kMaxOffset);
    g.positioned = hasX;
    return "";
}

// The length shared by two spans, or 0 when they are apart: 100 to 900 and 0 to 600 share 500. The
// ends are summed as long long so that they cannot overflow int.
long long Overlap(int a0, int aLength, int b0, int bLength) {
    const long long lo = std::max<long long>(a0, b0);
    const long long hi =
        std::min<long long>(static_cast<long long>(a0) + aLength, static_cast<long long>(b0) + bLength);
    return std::max(0ll, hi - lo);
}

} // namespace

RememberedWindow LoadWindowGeometry(const std::filesystem::path& file) {
    RememberedWindow r;
    std::error_code ec;
    // The error_code form does not throw; a check that fails counts as no file, and the defaults
    // are returned.
    if (!std::filesystem::exists(file, ec)) return r;
    std::string text, unread;
    WindowGeometry g;
    const std::string problem = ReadFile(file, text, &unread, kMaxSavedFileBytes)
                                    ? Parse(text, g)
                                    : "cannot be used (" + unread + ")";
    if (problem.empty()) {
        r.geometry = g;
        return r;
    }
    std::string why;
    const std::filesystem::path aside = KeepFileAside(file, Aside::Move, &why);
    // An empty path means the move failed and the broken file is still there. Writing would then
    // destroy it, so the caller is told not to.
    r.mayWrite = !aside.empty();
    r.problem = "window file " + file.string() + " " + problem + "; " +
                (r.mayWrite ? "kept as " + aside.string() : why + ", so it is left as it is") +
                "; the window opens at its default size";
    return r;
}

bool SaveWindowGeometry(const std::filesystem::path& file, const WindowGeometry& g, std::string* error) {
    nlohmann::json j = {{"width", g.width}, {"height", g.height}};
    // Coordinates are written as a pair or left out, which is the form Parse accepts.
    if (g.positioned) {
        j["x"] = g.x;
        j["y"] = g.y;
    }
    return WriteFileAtomic(file, j.dump(1) + "\n", error);
}

WindowGeometry FitToDisplays(WindowGeometry g, const std::vector<DisplayArea>& displays) {
    if (displays.empty()) return g;
    const DisplayArea* on = &displays.front();
    if (g.positioned) {
        const DisplayArea* best = nullptr;
        long long bestArea = 0;
        for (const DisplayArea& d : displays) {
            const long long w = Overlap(g.x, g.width, d.x, d.width),
                            h = Overlap(g.y, g.height, d.y, d.height);
            // A window narrower or lower than kVisibleSide must fit whole in that direction. On a
            // display from 0 to 1920, a window 800 wide at x 1900 shows only 20 pixels and does
            // not count.
            if (w >= std::min(kVisibleSide, g.width) && h >= std::min(kVisibleSide, g.height) &&
                w * h > bestArea) {
                // The display holding the largest part of the window wins; on a tie the earlier
                // one stays.
                best = &d;
                bestArea = w * h;
            }
        }
        // When no display shows enough, only the size is kept, and it is fitted to the first
        // display.
        if (best)
            on = best;
        else
            g = WindowGeometry{g.width, g.height};
    }
    // Taken before the clamps, which would hide that the size was too large.
    const bool shrunk = g.width > on->width || g.height > on->height;
    // The inner max keeps the bounds in order even for a display of zero size.
    g.width = std::clamp(g.width, 1, std::max(1, on->width));
    g.height = std::clamp(g.height, 1, std::max(1, on->height));
    // A window cut down to its display is put wholly on it.
    if (g.positioned && shrunk) {
        // The upper bound cannot fall below the lower one, as the width was just cut to the
        // display's. A window cut from 2500 to 1920 on a display 1920 wide at 0 gets x 0.
        g.x = std::clamp(g.x, on->x, on->x + on->width - g.width);
        g.y = std::clamp(g.y, on->y, on->y + on->height - g.height);
    }
    return g;
}

} // namespace engine
