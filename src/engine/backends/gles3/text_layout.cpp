#include "engine/backends/gles3/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/ui/text.h"

namespace engine::gles3 {
namespace {

std::size_t NextChar(std::string_view s, std::size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

std::size_t PrevChar(std::string_view s, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

// Byte offset of the `count`th character.
std::size_t CharOffset(std::string_view s, int count) {
    std::size_t at = 0;
    for (int i = 0; i < count && at < s.size(); ++i)
        at = NextChar(s, at);
    return at;
}

// Marks that must not begin a line; they stay with the character before them.
bool ClosesLine(std::string_view s, std::size_t at) {
    static constexpr std::string_view kClosing[] = {"，", "。", "！", "？", "、", "：", "；", "）",
                                                    "」", "』", "”",  "’",  "》", "…",  ",",  ".",
                                                    "!",  "?",  ";",  ":",  ")",  "%"};
    for (std::string_view mark : kClosing)
        if (s.substr(at, mark.size()) == mark) return true;
    return false;
}

// Splits one paragraph into lines of at most `width` pixels.
void Wrap(FontFace& face, std::string_view paragraph, int width, std::vector<std::string>& lines) {
    std::string rest(paragraph);
    while (!rest.empty()) {
        int extent = 0, count = 0;
        if (width <= 0 || !face.Measure(rest, width, &extent, &count) ||
            CharOffset(rest, count) >= rest.size()) {
            lines.push_back(rest);
            return;
        }
        std::size_t cut = CharOffset(rest, std::max(count, 1));
        // A closing mark may not begin a line: the character before it goes down with it, so
        // the line stays inside its width.
        if (cut < rest.size() && ClosesLine(rest, cut)) {
            std::size_t back = PrevChar(rest, cut);
            while (back > 0 && ClosesLine(rest, back))
                back = PrevChar(rest, back);
            if (back > 0) cut = back;
        }
        // A Latin word is never split: go back to the space before it. Chinese breaks anywhere,
        // so a space earlier on the line must not cut it short.
        auto wordChar = [&](std::size_t at) {
            const auto c = static_cast<unsigned char>(rest[at]);
            return c < 0x80 && c != ' ';
        };
        if (cut > 0 && cut < rest.size() && wordChar(cut) && wordChar(cut - 1)) {
            std::size_t start = cut;
            while (start > 0 && wordChar(start - 1))
                --start;
            if (start > 0 && rest[start - 1] == ' ') {
                lines.push_back(rest.substr(0, start - 1));
                rest.erase(0, start);
                continue;
            }
        }
        if (cut < rest.size() && rest[cut] == ' ') {
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, cut + 1);
            continue;
        }
        // A line of nothing but the mark and what precedes it: the mark hangs at its end.
        while (cut < rest.size() && ClosesLine(rest, cut))
            cut = NextChar(rest, cut);
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
    }
}

} // namespace

TextLayout LayOut(FontFace& face, const std::string& text, int wrapWidth, float lineSpacing) {
    TextLayout layout;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        Wrap(face, std::string_view(text).substr(start, end - start), wrapWidth, layout.lines);
        if (end == text.size()) break;
        if (end == start) layout.lines.emplace_back(); // an empty line keeps its height
        start = end + 1;
    }
    for (const std::string& line : layout.lines) {
        int w = 0;
        if (!line.empty() && face.Width(line, &w)) layout.width = std::max(layout.width, w);
    }
    layout.step = std::max(1, static_cast<int>(std::lround(face.LineSkip() * lineSpacing)));
    layout.height = face.Height() + layout.step * (static_cast<int>(layout.lines.size()) - 1);
    return layout;
}

bool Fits(const TextLayout& layout, int boxWidth, int boxHeight) {
    return (boxWidth <= 0 || layout.width <= boxWidth) && (boxHeight <= 0 || layout.height <= boxHeight);
}

int FitPixelSize(TextRasteriser& fonts, const std::string& text, bool bold, int pixelSize, int minPixels,
                 int boxWidth, int boxHeight, float lineSpacing) {
    minPixels = std::clamp(minPixels, 1, std::max(pixelSize, 1));
    for (int px = pixelSize; px > 0;) {
        FontFace* face = fonts.Face(px, bold);
        if (!face) return pixelSize;
        if (px <= minPixels || Fits(LayOut(*face, text, boxWidth, lineSpacing), boxWidth, boxHeight))
            return px;
        // Steps of about 4 %: fine enough to see no jump, few enough fonts to open.
        px = std::max(minPixels, px - std::max(1, px / 25));
    }
    return pixelSize;
}

LabelBox LabelBoxOf(const Text& text, glm::vec2 rectSize, float scale) {
    auto pixels = [scale](float units) { return static_cast<int>(std::lround(units * scale)); };
    LabelBox box;
    box.pixels = std::max(1, pixels(static_cast<float>(text.fontSize)));
    box.minPixels = text.minFontSize > 0 ? std::max(1, pixels(static_cast<float>(text.minFontSize)))
                                         : std::max(1, box.pixels / 2);
    box.width = rectSize.x > 0.0f ? pixels(rectSize.x) : 0;
    box.height = rectSize.y > 0.0f ? pixels(rectSize.y) : 0;
    return box;
}

} // namespace engine::gles3
