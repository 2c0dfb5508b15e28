#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/backends/gles3/text_rasteriser.h"

struct _TTF_Font;

namespace engine::sdl {

// One face of a font file through SDL_ttf, opened per pixel size and weight on first use.
class TtfFonts : public gles3::TextRasteriser {
public:
    TtfFonts(std::string file, int faceIndex);
    ~TtfFonts() override;
    TtfFonts(const TtfFonts&) = delete;
    TtfFonts& operator=(const TtfFonts&) = delete;

    bool usable() const override { return !file_.empty(); }
    const std::string& file() const { return file_; }
    gles3::FontFace* Face(int pixelSize, bool bold) override;

private:
    class Face_;
    std::string file_;
    int index_ = 0;
    bool initialised_ = false;
    bool warned_ = false;
    std::map<std::pair<int, bool>, std::unique_ptr<Face_>> faces_;
};

// The game's font: `file` (face 0), else the Chinese font fontconfig finds, also when `file`
// is not a font (the log warns); the log says which, or that texts are not drawn when there
// is none.
std::unique_ptr<TtfFonts> OpenGameFonts(const std::string& file);

} // namespace engine::sdl
