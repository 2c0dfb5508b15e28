#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gles3 {

// One line of text drawn white: one coverage byte a pixel, rows top first, tightly packed.
struct LineCoverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

// A font at one pixel size and weight, as the platform measures and draws it. Labels are laid
// out and drawn through the same face, so a measurement is what the screen shows.
class FontFace {
public:
    virtual ~FontFace() = default;
    // How many characters of `text` (UTF-8) fit in `width` pixels, and the pixels they take;
    // false when the text cannot be measured.
    virtual bool Measure(const std::string& text, int width, int* extent, int* count) = 0;
    // The pixels one line takes across; false when it cannot be measured.
    virtual bool Width(const std::string& line, int* width) = 0;
    // Pixels from one line's top to the next at a spacing of 1, and one line's height.
    virtual int LineSkip() = 0;
    virtual int Height() = 0;
    // Draws one non-empty line; false when it cannot be drawn.
    virtual bool Draw(const std::string& line, LineCoverage& out) = 0;
};

// The platform's fonts: one face of the game's font, opened per pixel size and weight.
class TextRasteriser {
public:
    virtual ~TextRasteriser() = default;
    // False when no text can be drawn at all (no font).
    virtual bool usable() const = 0;
    // Null when the face cannot be opened at that size (said once in the log).
    virtual FontFace* Face(int pixelSize, bool bold) = 0;
};

} // namespace engine::gles3
