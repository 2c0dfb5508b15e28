#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {
class SceneObject;
class Graphic;
class Image;
class RawImage;
class Text;
} // namespace engine

namespace engine::gles3 {

class UiBatch;
class TextureCache;
class TextCache;

// Turns the canvases into UI triangles: depth-first, later children above earlier ones,
// skipping inactive objects and switched-off graphics.
class UiPainter {
public:
    UiPainter(UiBatch& batch, TextureCache& textures, TextCache& texts)
        : batch_(batch), textures_(textures), texts_(texts) {}

    // All canvases, in their drawing order. `frame` marks the labels in use.
    void Paint(std::int64_t frame);

private:
    void Walk(const SceneObject& o);
    void PaintImage(const Image& image);
    void PaintRawImage(const RawImage& image);
    void PaintText(const Text& text);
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
