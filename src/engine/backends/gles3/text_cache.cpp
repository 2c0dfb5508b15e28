#include "engine/backends/gles3/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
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

TextCache::TextCache(std::string fontFile, int faceIndex) : fonts_(std::move(fontFile), faceIndex) {}

TextCache::~TextCache() {
    for (auto& [key, block] : blocks_)
        glDeleteTextures(1, &block.texture);
}

const TextCache::Block* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                       Align align, float lineSpacing, std::int64_t frame) {
    if (text.empty() || !fonts_.usable() || pixelSize <= 0) return nullptr;
    Key key{text,
            pixelSize,
            bold,
            std::max(wrapWidth, 0),
            static_cast<int>(align),
            static_cast<int>(std::lround(lineSpacing * 100.0f))};
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        TTF_Font* font = fonts_.Get(pixelSize, bold);
        if (!font) return nullptr;
        it = blocks_.emplace(std::move(key), Render(text, font, wrapWidth, align, lineSpacing)).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
}

TextCache::Block TextCache::Render(const std::string& text, TTF_Font* font, int wrapWidth, Align align,
                                   float lineSpacing) {
    const TextLayout layout = LayOut(font, text, wrapWidth, lineSpacing);
    std::vector<SDL_Surface*> rendered;
    int width = 1;
    for (const std::string& line : layout.lines) {
        SDL_Surface* s = nullptr;
        if (!line.empty()) {
            if (SDL_Surface* raw =
                    TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255})) {
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(raw);
            }
        }
        if (s) width = std::max(width, s->w);
        rendered.push_back(s);
    }
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int step = layout.step;
    width = std::min(width, static_cast<int>(maxSize));
    const int height = std::min(layout.height, static_cast<int>(maxSize));

    Block block;
    // Coverage alone: the colour comes from the label's tint.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        const int x0 = align == Align::Left ? 0 : align == Align::Center ? (width - s->w) / 2 : width - s->w;
        const int y0 = static_cast<int>(i) * step;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h && y0 + y < height; ++y) {
            const auto* src =
                static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const int dx = x0 + x;
                if (dx < 0 || dx >= width) continue;
                std::uint8_t& a =
                    coverage[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(dx)];
                a = std::max(a, src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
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
        if (frame - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::gles3
