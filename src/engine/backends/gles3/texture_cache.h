#pragma once

#include <GLES3/gl3.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace engine {
class Texture;
}

namespace engine::gles3 {

class ImageDecoder;

// Pictures on the GPU, uploaded once per file with premultiplied alpha and mipmaps.
class TextureCache {
public:
    // Files are read through `decoder`, which must outlive the cache.
    explicit TextureCache(ImageDecoder& decoder);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture of a picture; the plain white one for none or one that cannot be read.
    GLuint Get(const Texture* texture);
    // One white texel: plain colours draw through the same shaders as pictures.
    GLuint white() const { return white_; }
    // The size of a texture made here, in texels.
    glm::ivec2 Size(GLuint id) const;
    // Counts uploads, so a frame that brings a new picture is never taken for the last one.
    std::uint64_t uploads() const { return uploads_; }

    // Uploads straight-alpha RGBA rows (top first), premultiplying them.
    static GLuint Upload(const std::uint8_t* rgba, int width, int height, int rowBytes);
    // Uploads one coverage byte a texel (rows top first, tightly packed) as a white picture
    // of that alpha, premultiplied: a quarter of the memory of the same picture in RGBA.
    static GLuint UploadCoverage(const std::uint8_t* alpha, int width, int height);

private:
    static GLuint Store(GLint internalFormat, GLenum format, const std::uint8_t* texels, int width,
                        int height);

    ImageDecoder& decoder_;
    std::map<std::string, GLuint> byFile_;
    std::map<GLuint, glm::ivec2> sizes_;
    GLuint white_ = 0;
    std::uint64_t uploads_ = 0;
};

} // namespace engine::gles3
