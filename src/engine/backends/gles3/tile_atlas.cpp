/*
 * Keeps scaled copies of 2D textures in the layers of one array texture, filled by framebuffer
 * blits. Layer looks a picture up and, on a miss, grows the array if it is full, blits into the
 * next free layer and rebuilds the mipmaps. Growing replaces the texture, so a name read from
 * texture() before a Layer call may be stale after it.
 */
#include "engine/backends/gles3/tile_atlas.h"

#include <algorithm>
#include <bit>

namespace engine::gles3 {

TileAtlas::~TileAtlas() {
    if (array_) glDeleteTextures(1, &array_);
    const GLuint framebuffers[2] = {read_, draw_};
    glDeleteFramebuffers(2, framebuffers);
}

void TileAtlas::Copy(GLuint from, GLint fromLayer, GLsizei width, GLsizei height, GLint layer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_);
    // A negative fromLayer marks `from` as a plain 2D texture, which needs a different attach
    // call.
    if (fromLayer < 0)
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
    else
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, from, 0, fromLayer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_);
    glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, array_, 0, layer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, kSize, kSize, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

// Storage from glTexStorage3D cannot be resized, so growing takes a new texture. array_ switches
// before the loop because Copy writes into array_. Only mip level 0 carries over; Layer
// regenerates the rest.
void TileAtlas::Grow(GLsizei layers) {
    GLuint grown = 0;
    glGenTextures(1, &grown);
    glBindTexture(GL_TEXTURE_2D_ARRAY, grown);
    // The full mip chain: 128 has a bit width of 8, for levels 128, 64 and so on down to 1.
    const auto levels = static_cast<GLsizei>(std::bit_width(static_cast<unsigned>(kSize)));
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, kSize, kSize, layers);
    const GLuint old = array_;
    array_ = grown;
    for (GLint layer = 0; layer < capacity_; ++layer)
        Copy(old, layer, kSize, kSize, layer);
    if (old) glDeleteTextures(1, &old);
    capacity_ = layers;
}

float TileAtlas::Layer(GLuint picture, glm::ivec2 size) {
    if (auto it = layers_.find(picture); it != layers_.end()) return static_cast<float>(it->second);
    // Blits are clipped by the scissor and go through the bound framebuffers: both put back.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint drawFramebuffer = 0, readFramebuffer = 0, texture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &texture);
    glDisable(GL_SCISSOR_TEST);
    if (!read_) {
        glGenFramebuffers(1, &read_);
        glGenFramebuffers(1, &draw_);
    }
    // Layers are never released, so the map's size is the next free index; capacity runs 16, 32,
    // 64.
    const auto layer = static_cast<GLint>(layers_.size());
    if (layer >= capacity_) Grow(std::max<GLsizei>(16, capacity_ * 2));
    Copy(picture, -1, std::max(size.x, 1), std::max(size.y, 1), layer);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array_);
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    layers_.emplace(picture, layer);

    glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(texture));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return static_cast<float>(layer);
}

} // namespace engine::gles3
