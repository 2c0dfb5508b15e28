/*
 * Turns labels into coverage textures and keeps them, along with the results of best-fit searches,
 * under keys made from the text and its layout settings. Get looks a block up and on a miss has
 * Render lay out the lines, draw them and merge them into one bitmap for upload. FitPixels does
 * the same for font sizes, without touching the GPU. Both stamp the entry with the caller's frame
 * number, and Sweep compares those stamps with its own argument, so all three must be given the
 * same counter.
 */
#include "engine/backends/gles3/text_cache.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/backends/gles3/texture_cache.h"
#include "engine/log.h"

namespace engine::gles3 {
namespace {

// Frames a label may go undrawn before its texture is freed.
constexpr std::int64_t kKeepFrames = 180;

} // namespace

TextCache::TextCache(TextRasteriser& fonts) : fonts_(fonts) {}

// Textures are owned by the blocks, so the GL context must still be current when the cache goes.
TextCache::~TextCache() {
    for (auto& [key, block] : blocks_)
        glDeleteTextures(1, &block.texture);
}

const TextCache::Block* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                       Align align, float lineSpacing, std::int64_t frame) {
    if (text.empty() || !fonts_.usable() || pixelSize <= 0) return nullptr;
    // Negative wrap widths share the key of 0, and spacing is compared in hundredths: 1.2 and
    // 1.204 both become 120 and share the block rendered first.
    Key key{text,
            pixelSize,
            bold,
            std::max(wrapWidth, 0),
            static_cast<int>(align),
            static_cast<int>(std::lround(lineSpacing * 100.0f))};
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        FontFace* face = fonts_.Face(pixelSize, bold);
        // Nothing is stored when the face is missing, so the next call asks for it again.
        if (!face) return nullptr;
        it = blocks_.emplace(std::move(key), Render(text, *face, wrapWidth, align, lineSpacing)).first;
    }
    it->second.lastUsed = frame;
    // A block without a texture stays cached, which avoids rendering it again, but is reported as
    // null. The pointer stays good while other labels are added, as map nodes do not move, and
    // dies when Sweep erases the block.
    return it->second.texture ? &it->second : nullptr;
}

TextCache::Block TextCache::Render(const std::string& text, FontFace& face, int wrapWidth, Align align,
                                   float lineSpacing) {
    const TextLayout layout = LayOut(face, text, wrapWidth, lineSpacing);
    std::vector<LineCoverage> drawn(layout.lines.size());
    int width = 1;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        // A line that cannot be drawn is blanked but keeps its index, so the lines below it stay
        // in place.
        if (!line.empty() && face.Draw(line, drawn[i]))
            width = std::max(width, drawn[i].width);
        else
            drawn[i] = {};
    }
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int step = layout.step;
    width = std::min(width, static_cast<int>(maxSize));
    const int height = std::min(layout.height, static_cast<int>(maxSize));

    Block block;
    // Coverage alone: the colour comes from the label's tint.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const LineCoverage& s = drawn[i];
        if (s.width <= 0 || s.height <= 0) continue;
        // The offset goes negative when the line is wider than the clamped texture: 2100 pixels
        // centred in 2048 give -26, which cuts 26 from each side. The dx test below drops those
        // pixels.
        const int x0 = align == Align::Left     ? 0
                       : align == Align::Center ? (width - s.width) / 2
                                                : width - s.width;
        const int y0 = static_cast<int>(i) * step;
        for (int y = 0; y < s.height && y0 + y < height; ++y) {
            const std::uint8_t* src =
                s.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width);
            for (int x = 0; x < s.width; ++x) {
                const int dx = x0 + x;
                if (dx < 0 || dx >= width) continue;
                std::uint8_t& a =
                    coverage[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(dx)];
                // Lines overlap when the step is smaller than their height, for example 4 rows at
                // height 20 and step 16. Taking the maximum keeps the upper line's descenders from
                // being wiped by the empty pixels of the next.
                a = std::max(a, src[x]);
            }
        }
    }
    if (height > 0) {
        block.texture = TextureCache::UploadCoverage(coverage.data(), width, height);
        block.width = width;
        block.height = height;
        ++uploads_;
    }
    return block;
}

int TextCache::FitPixels(const std::string& text, int pixelSize, int minPixels, bool bold, int boxWidth,
                         int boxHeight, float lineSpacing, std::int64_t frame) {
    if (text.empty() || !fonts_.usable()) return pixelSize;
    FitKey key{text,
               pixelSize,
               minPixels,
               bold,
               boxWidth,
               boxHeight,
               static_cast<int>(std::lround(lineSpacing * 100.0f))};
    // A search may lay the text out at several sizes, so its result is kept, including the
    // unchanged pixelSize it gives when a face is missing.
    auto it = fits_.find(key);
    if (it == fits_.end())
        it = fits_
                 .emplace(std::move(key), Fit{FitPixelSize(fonts_, text, bold, pixelSize, minPixels, boxWidth,
                                                           boxHeight, lineSpacing)})
                 .first;
    it->second.lastUsed = frame;
    return it->second.pixels;
}

void TextCache::Sweep(std::int64_t frame) {
    for (auto it = fits_.begin(); it != fits_.end();)
        it = frame - it->second.lastUsed > kKeepFrames ? fits_.erase(it) : std::next(it);
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        // An entry last used at frame 100 survives frame 280 and goes at 281.
        if (frame - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::gles3
