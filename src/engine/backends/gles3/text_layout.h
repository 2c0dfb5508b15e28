#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/gles3/text_rasteriser.h"

namespace engine {
class Text;
}

namespace engine::gles3 {

// A label broken into the lines it is drawn in.
struct TextLayout {
    std::vector<std::string> lines;
    int width = 0;  // pixels: the widest line
    int height = 0; // pixels: one line's height plus a step for each further line
    int step = 0;   // pixels from one line's top to the next
};

// Breaks `text` at its newlines and into lines of at most `wrapWidth` pixels (0: no
// wrapping): at spaces, anywhere in text without them (Chinese), never inside a Latin word
// and never before a closing mark.
TextLayout LayOut(FontFace& face, const std::string& text, int wrapWidth, float lineSpacing);

// Whether a layout lies inside a box of that many pixels (0: no limit that way).
bool Fits(const TextLayout& layout, int boxWidth, int boxHeight);

// The largest pixel size from `pixelSize` down to `minPixels` at which `text`, wrapped to
// `boxWidth`, fits the box; `minPixels` when none does. `pixelSize` when the font is unusable.
int FitPixelSize(TextRasteriser& fonts, const std::string& text, bool bold, int pixelSize, int minPixels,
                 int boxWidth, int boxHeight, float lineSpacing);

// A label's sizes in screen pixels, laid out at the canvas scale `scale` in a rectangle of
// `rectSize` reference units: its font before best fit, the smallest best fit may go to, and
// the box it wraps to and must fit (0: unlimited).
struct LabelBox {
    int pixels = 1;
    int minPixels = 1;
    int width = 0;
    int height = 0;
};
LabelBox LabelBoxOf(const Text& text, glm::vec2 rectSize, float scale);

} // namespace engine::gles3
