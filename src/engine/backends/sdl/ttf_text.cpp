/*
 * Measures and draws lines of text through SDL_ttf, and chooses the font file they come from.
 * OpenGameFonts tries the wanted file, falls back on FindCjkFont, and builds a TtfFonts; its Face
 * then opens one font per pixel size and weight and keeps it for later calls. SDL_ttf counts its
 * TTF_Init calls, so the trial open and each TtfFonts pair their own init and quit without
 * disturbing one another. Every open face has to be closed before its owner's TTF_Quit.
 */
#include "engine/backends/sdl/ttf_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/backends/sdl/font_finder.h"
#include "engine/log.h"

namespace engine::sdl {

// Owns the font handle it is given and closes it exactly once, which is why copying is off.
class TtfFonts::Face_ : public gles3::FontFace {
public:
    explicit Face_(TTF_Font* font) : font_(font) {}
    ~Face_() override { TTF_CloseFont(font_); }
    Face_(const Face_&) = delete;
    Face_& operator=(const Face_&) = delete;

    // `count` receives how many characters fit within `width` pixels and `extent` the pixels they
    // take, which is what line breaking needs.
    bool Measure(const std::string& text, int width, int* extent, int* count) override {
        return TTF_MeasureUTF8(font_, text.c_str(), width, extent, count) == 0;
    }
    bool Width(const std::string& line, int* width) override {
        int h = 0;
        return TTF_SizeUTF8(font_, line.c_str(), width, &h) == 0;
    }
    int LineSkip() override { return TTF_FontLineSkip(font_); }
    int Height() override { return TTF_FontHeight(font_); }
    bool Draw(const std::string& line, gles3::LineCoverage& out) override {
        // White at full opacity leaves the glyph's shape in the alpha channel alone, the only one
        // kept below.
        SDL_Surface* raw = TTF_RenderUTF8_Blended(font_, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (!raw) return false;
        // RGBA32 means the bytes R, G, B, A in memory on any byte order, so alpha is byte 3 of
        // each pixel: for x = 2 that is byte 11 of the row.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) return false;
        out.width = s->w;
        out.height = s->h;
        out.alpha.assign(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h), 0);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // Source rows are `pitch` bytes apart, which may be more than 4 * w because of
            // padding; the output rows are packed at w bytes each.
            const auto* src =
                static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            std::uint8_t* dst =
                out.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w);
            for (int x = 0; x < s->w; ++x)
                dst[x] = src[x * 4 + 3];
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return true;
    }

private:
    TTF_Font* font_;
};

// An empty path, or an SDL_ttf that does not start, leaves `file_` empty; usable() is then false
// and Face() answers null without touching the library.
TtfFonts::TtfFonts(std::string file, int faceIndex) : file_(std::move(file)), index_(faceIndex) {
    if (file_.empty()) return;
    if (TTF_Init() != 0) {
        log().Warning(std::string("text cannot be drawn: ") + TTF_GetError());
        file_.clear();
        return;
    }
    initialised_ = true;
}

TtfFonts::~TtfFonts() {
    // The map would otherwise be destroyed after this body, closing fonts when TTF_Quit has
    // already run.
    faces_.clear();
    if (initialised_) TTF_Quit();
}

// The face stays owned by this object, so the pointer is good only as long as the object lives.
gles3::FontFace* TtfFonts::Face(int pixelSize, bool bold) {
    if (file_.empty() || pixelSize <= 0) return nullptr;
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    std::unique_ptr<Face_> face;
    if (TTF_Font* font = TTF_OpenFontIndex(file_.c_str(), pixelSize, index_)) {
        TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        face = std::make_unique<Face_>(font);
    } else {
        // One warning per object, however many sizes fail.
        if (!warned_) log().Warning("font " + file_ + " cannot be opened: " + TTF_GetError());
        warned_ = true;
    }
    // A failed open is stored as null too, so the same size and weight is not tried again.
    return (faces_[key] = std::move(face)).get();
}

namespace {

// Whether SDL_ttf reads `file` as a font; the reason when it does not.
bool OpensAsFont(const std::string& file, std::string& why) {
    if (TTF_Init() != 0) {
        why = TTF_GetError();
        return false;
    }
    // The size 16 matters only for the trial; the font is closed again at once.
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), 16, 0);
    if (font)
        TTF_CloseFont(font);
    else
        why = TTF_GetError();
    TTF_Quit();
    return font != nullptr;
}

} // namespace

std::unique_ptr<TtfFonts> OpenGameFonts(const std::string& file) {
    FontFile font{file, 0, {}};
    std::string why;
    if (!font.path.empty() && !OpensAsFont(font.path, why)) {
        // A wrong --font costs the texts nothing: they are drawn in the default font.
        font = FindCjkFont();
        log().Warning("font " + file + " cannot be opened as a font (" + why + "); texts use " +
                      (font.path.empty() ? std::string("none: no Chinese font was found either")
                                         : font.family + " (" + font.path + ") instead"));
        // The found font is not tried first; with an empty path the result is an object that is
        // not usable, never null.
        return std::make_unique<TtfFonts>(font.path, font.index);
    }
    if (font.path.empty()) {
        font = FindCjkFont();
        if (font.path.empty())
            log().Warning(
                "no Chinese font was found (install fonts-wqy-microhei, or give one with --font FILE); "
                "texts are not drawn");
        else
            log().Info("texts use " + font.family + " (" + font.path + ")");
    }
    return std::make_unique<TtfFonts>(font.path, font.index);
}

} // namespace engine::sdl
