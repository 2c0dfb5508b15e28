#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/backends/gles3/text_rasteriser.h"

namespace engine::web {

// Texts measured and drawn by the browser's 2D canvas, in a font stack that covers Chinese on
// every common system (the page's own fonts first). Lines are laid out by the same code as on
// the desktop, with the canvas's measurements.
class CanvasText : public gles3::TextRasteriser {
public:
    CanvasText();
    ~CanvasText() override;
    bool usable() const override { return true; }
    gles3::FontFace* Face(int pixelSize, bool bold) override;

private:
    class Face_;
    std::map<std::pair<int, bool>, std::unique_ptr<Face_>> faces_;
};

} // namespace engine::web
