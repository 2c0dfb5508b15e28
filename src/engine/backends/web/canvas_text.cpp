/*
 * Measures and draws lines of text through the page's th_text functions, with one cached face for
 * each pixel size and weight. A face fetches its ascent and height once, when it is made. Measure,
 * Width and Draw all take their widths from WidthOf, so a line's bitmap is as wide as it was
 * measured.
 */
#include "engine/backends/web/canvas_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
double th_text_width(const char* text, int pixels, int bold);
void th_text_metrics(int pixels, int bold, std::int32_t* ascentDescent);
void th_text_draw(const char* text, int pixels, int bold, int width, int height, int ascent,
                  std::uint8_t* alpha);
}

namespace engine::web {
namespace {

// Gives the offset just past the UTF-8 character at `at` by skipping continuation bytes
// (10xxxxxx): 3 for a three-byte character at 0. At the end of the string it stays there.
std::size_t NextChar(const std::string& s, std::size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

} // namespace

class CanvasText::Face_ : public gles3::FontFace {
public:
    Face_(int pixels, bool bold) : pixels_(pixels), bold_(bold ? 1 : 0) {
        std::int32_t m[2] = {0, 0};
        th_text_metrics(pixels_, bold_, m);
        ascent_ = m[0];
        // At least 1, so a line keeps some height even if both metrics are 0.
        height_ = std::max(1, m[0] + m[1]);
    }

    bool Measure(const std::string& text, int width, int* extent, int* count) override {
        // The longest run of whole characters that fits: widths only grow with the run.
        std::vector<std::size_t> ends;
        // Collects the byte offset after each character, so the search below never cuts one in
        // half: "a" and a three-byte character give {1, 4}.
        for (std::size_t at = NextChar(text, 0); !text.empty(); at = NextChar(text, at)) {
            ends.push_back(at);
            if (at >= text.size()) break;
        }
        std::size_t lo = 0, hi = ends.size(); // lo characters fit
        int fitted = 0;
        while (lo < hi) {
            // Rounded up: with lo 0 and hi 1, rounding down would give mid 0 and read before the
            // start of ends.
            const std::size_t mid = (lo + hi + 1) / 2;
            const int w = WidthOf(text.substr(0, ends[mid - 1]));
            if (w <= width) {
                lo = mid;
                fitted = w;
            } else {
                hi = mid - 1;
            }
        }
        if (extent) *extent = fitted;
        // Zero when even the first character is too wide.
        if (count) *count = static_cast<int>(lo);
        return true;
    }
    bool Width(const std::string& line, int* width) override {
        *width = WidthOf(line);
        return true;
    }
    int LineSkip() override { return height_; }
    int Height() override { return height_; }
    bool Draw(const std::string& line, gles3::LineCoverage& out) override {
        out.width = WidthOf(line);
        out.height = height_;
        if (out.width <= 0) return false;
        out.alpha.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
        th_text_draw(line.c_str(), pixels_, bold_, out.width, out.height, ascent_, out.alpha.data());
        return true;
    }

private:
    int WidthOf(const std::string& s) const {
        // Rounded up so the last pixel column is not lost: 12.1 becomes 13.
        return s.empty() ? 0 : static_cast<int>(std::ceil(th_text_width(s.c_str(), pixels_, bold_)));
    }

    int pixels_;
    int bold_;
    int ascent_ = 0;
    int height_ = 1;
};

CanvasText::CanvasText() = default;
CanvasText::~CanvasText() = default;

gles3::FontFace* CanvasText::Face(int pixelSize, bool bold) {
    if (pixelSize <= 0) return nullptr;
    // The lookup adds a null entry for a new size and weight, filled on the next line.
    auto& face = faces_[{pixelSize, bold}];
    if (!face) face = std::make_unique<Face_>(pixelSize, bold);
    return face.get();
}

} // namespace engine::web
