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

std::size_t NextChar(std::string_view s, std::size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
        ++at;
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
void Wrap(TTF_Font* font, std::string_view paragraph, int width, std::vector<std::string>& lines) {
    std::string rest(paragraph);
    while (!rest.empty()) {
        int extent = 0, count = 0;
        if (width <= 0 || TTF_MeasureUTF8(font, rest.c_str(), width, &extent, &count) != 0 ||
            CharOffset(rest, count) >= rest.size()) {
            lines.push_back(rest);
            return;
        }
        std::size_t cut = CharOffset(rest, std::max(count, 1));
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
        while (cut < rest.size() && ClosesLine(rest, cut))
            cut = NextChar(rest, cut);
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
    }
}

} // namespace

TextCache::TextCache(std::string fontFile, int faceIndex) : file_(std::move(fontFile)), index_(faceIndex) {
    if (!file_.empty() && !TTF_WasInit() && TTF_Init() != 0) {
        log().Warning(std::string("text cannot be drawn: ") + TTF_GetError());
        file_.clear();
    }
}

TextCache::~TextCache() {
    for (auto& [key, block] : blocks_)
        glDeleteTextures(1, &block.texture);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file_.c_str(), pixelSize, index_);
    if (!font) {
        if (!warned_) log().Warning("font " + file_ + " cannot be opened: " + TTF_GetError());
        warned_ = true;
    } else {
        TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[key] = font;
    return font;
}

const TextCache::Block* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                       Align align, float lineSpacing, std::int64_t frame) {
    if (text.empty() || file_.empty() || pixelSize <= 0) return nullptr;
    Key key{text,
            pixelSize,
            bold,
            std::max(wrapWidth, 0),
            static_cast<int>(align),
            static_cast<int>(std::lround(lineSpacing * 100.0f))};
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        TTF_Font* font = Font(pixelSize, bold);
        if (!font) return nullptr;
        it = blocks_.emplace(std::move(key), Render(text, font, wrapWidth, align, lineSpacing)).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
}

TextCache::Block TextCache::Render(const std::string& text, TTF_Font* font, int wrapWidth, Align align,
                                   float lineSpacing) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        Wrap(font, std::string_view(text).substr(start, end - start), wrapWidth, lines);
        if (end == text.size()) break;
        if (end == start) lines.emplace_back(); // an empty line keeps its height
        start = end + 1;
    }
    std::vector<SDL_Surface*> rendered;
    int width = 1;
    for (const std::string& line : lines) {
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
    const int step = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * lineSpacing)));
    const int lineHeight = TTF_FontHeight(font);
    width = std::min(width, static_cast<int>(maxSize));
    const int height =
        std::min(lineHeight + step * (static_cast<int>(lines.size()) - 1), static_cast<int>(maxSize));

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

void TextCache::Sweep(std::int64_t frame) {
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
