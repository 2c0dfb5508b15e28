#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {
struct Rect;
class DrawList;
class Graphic;
class Image;
class RawImage;
class Text;
} // namespace engine

namespace engine::gles3 {

class UiBatch;
class TextureCache;
class TextCache;

// Turns the UI's graphics into triangles in the draw list's order (later ones above), skipping
// switched-off graphics.
class UiPainter {
public:
    UiPainter(UiBatch& batch, TextureCache& textures, TextCache& texts)
        : batch_(batch), textures_(textures), texts_(texts) {}

    // `frame` marks the labels in use.
    void Paint(const DrawList& list, std::int64_t frame);

private:
    void PaintImage(const Image& image);
    void PaintRawImage(const RawImage& image);
    void PaintText(const Text& text);
    // The keyboard's focus: a bright band between dark edges around a control's rectangle.
    void PaintFocusRing(const Rect& control);
    // The graphic's colour, darker while its button is held, grey under a button that cannot be
    // pressed, premultiplied.
    glm::vec4 ColorOf(const Graphic& g) const;

    UiBatch& batch_;
    TextureCache& textures_;
    TextCache& texts_;
    const Graphic* pressed_ = nullptr;
    bool disabled_ = false; // inside a button that cannot be pressed
    std::int64_t frame_ = 0;
};

} // namespace engine::gles3
