#pragma once

#include <GLES3/gl3.h>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/backends/gles3/text_layout.h"

namespace engine::gles3 {

// Labels drawn by the platform's text rasteriser into textures, once per distinct text and layout. Glyphs are
// white with premultiplied alpha and the colour is a tint at draw time, so a label that
// fades or changes colour keeps its texture.
class TextCache {
public:
    enum class Align { Left, Center, Right };

    struct Block {
        GLuint texture = 0;
        int width = 0; // pixels
        int height = 0;
        std::int64_t lastUsed = 0;
    };

    // Draws through `fonts`, which must outlive the cache.
    explicit TextCache(TextRasteriser& fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool hasFont() const { return fonts_.usable(); }
    // `wrapWidth` pixels per line at most (0: no wrapping); lines break at spaces, and
    // anywhere in text without them (Chinese). Null for empty text or without a font.
    const Block* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align,
                     float lineSpacing, std::int64_t frame);
    // The pixel size a best-fit label is drawn at in a box of `boxWidth` x `boxHeight` pixels
    // (see FitPixelSize), remembered per text and box.
    int FitPixels(const std::string& text, int pixelSize, int minPixels, bool bold, int boxWidth,
                  int boxHeight, float lineSpacing, std::int64_t frame);
    // Frees what was not drawn for a while (a counter's old values).
    void Sweep(std::int64_t frame);
    std::uint64_t uploads() const { return uploads_; }
    std::size_t size() const { return blocks_.size(); }

private:
    using Key = std::tuple<std::string, int, bool, int, int, int>;
    using FitKey = std::tuple<std::string, int, int, bool, int, int, int>;
    struct Fit {
        int pixels = 0;
        std::int64_t lastUsed = 0;
    };
    Block Render(const std::string& text, FontFace& face, int wrapWidth, Align align, float lineSpacing);

    TextRasteriser& fonts_;
    std::map<Key, Block> blocks_;
    std::map<FitKey, Fit> fits_;
    std::uint64_t uploads_ = 0;
};

} // namespace engine::gles3
