#pragma once

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <map>

namespace engine::gles3 {

// The tiles' pictures as the layers of one array texture, so that tiles of every picture
// are drawn together. A picture is copied in, scaled to the layer size, the first time a
// tile shows it; the pictures themselves stay where they are (the UI draws them too).
class TileAtlas {
public:
    // A tile is about a tenth of the window wide: 128 texels cover it whole at the window's
    // size, and through the mipmaps as sharply as a larger picture would.
    static constexpr GLsizei kSize = 128;

    TileAtlas() = default;
    ~TileAtlas();
    TileAtlas(const TileAtlas&) = delete;
    TileAtlas& operator=(const TileAtlas&) = delete;

    // The layer that holds `picture` (a 2D texture of that size), copying it in if new.
    float Layer(GLuint picture, glm::ivec2 size);
    GLuint texture() const { return array_; }

private:
    void Grow(GLsizei layers);
    // Copies `from` (a layer of the old array, or a 2D texture) into `layer`.
    void Copy(GLuint from, GLint fromLayer, GLsizei width, GLsizei height, GLint layer);

    GLuint array_ = 0, read_ = 0, draw_ = 0;
    GLsizei capacity_ = 0;
    std::map<GLuint, GLint> layers_;
};

} // namespace engine::gles3
