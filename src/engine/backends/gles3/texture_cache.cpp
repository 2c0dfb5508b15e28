/*
 * Uploads pictures and glyph coverage as premultiplied textures and remembers which file gave
 * which texture. Get is the cached path: it decodes a file on first request, passes the pixels to
 * Upload and records the texture and its size. Upload and UploadCoverage only convert texels and
 * hand them to Store, which creates the GL object; whoever calls them directly owns the result.
 * The white texture made in the constructor stands in for absent or unreadable pictures, so a GL
 * context must be current from construction to destruction.
 */
#include "engine/backends/gles3/texture_cache.h"

#include <vector>

#include "engine/backends/gles3/image_decoder.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine::gles3 {

TextureCache::TextureCache(ImageDecoder& decoder) : decoder_(decoder) {
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    white_ = Upload(texel, 1, 1, 4);
}

TextureCache::~TextureCache() {
    // Several files may map to white_, so it is skipped here and deleted once after the loop.
    for (const auto& [file, id] : byFile_)
        if (id && id != white_) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
}

GLuint TextureCache::Upload(const std::uint8_t* rgba, int width, int height, int rowBytes) {
    // Premultiplied, so filtering never pulls the colour of transparent texels into edges.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // The source stride is separate from the width, so padded rows work; the copy is tightly
        // packed, as Store expects.
        const std::uint8_t* src = rgba + static_cast<std::ptrdiff_t>(y) * rowBytes;
        std::uint8_t* dst = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            const unsigned a = src[3];
            // Adding 127 rounds to the nearest value: 150 at alpha 129 gives 19477 / 255 = 76,
            // where plain division would give 75. Alpha 255 leaves the colour unchanged.
            dst[0] = static_cast<std::uint8_t>((src[0] * a + 127) / 255);
            dst[1] = static_cast<std::uint8_t>((src[1] * a + 127) / 255);
            dst[2] = static_cast<std::uint8_t>((src[2] * a + 127) / 255);
            dst[3] = static_cast<std::uint8_t>(a);
        }
    }
    return Store(GL_RGBA8, GL_RGBA, pixels.data(), width, height);
}

GLuint TextureCache::UploadCoverage(const std::uint8_t* alpha, int width, int height) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzles: luminance and alpha both carry the coverage, which reads
    // as the same white picture at half the memory of RGBA.
    std::vector<std::uint8_t> pairs(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2);
    for (std::size_t i = 0; i < pairs.size() / 2; ++i)
        pairs[2 * i] = pairs[2 * i + 1] = alpha[i];
    return Store(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, pairs.data(), width, height);
#else
    // The swizzles below act on the bound texture, so they rely on Store leaving the new one
    // bound.
    const GLuint id = Store(GL_R8, GL_RED, alpha, width, height);
    // Every channel reads the coverage: white, premultiplied.
    for (GLenum channel : {GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A})
        glTexParameteri(GL_TEXTURE_2D, channel, GL_RED);
    return id;
#endif
}

GLuint TextureCache::Store(GLint internalFormat, GLenum format, const std::uint8_t* texels, int width,
                           int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    // This replaces whatever was bound on the active texture unit, and the binding remains after
    // the return.
    glBindTexture(GL_TEXTURE_2D, id);
    // With the default alignment of 4, a one-byte row 5 texels wide would be read as 8 bytes,
    // skewing the picture and running past the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, texels);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Samplers decide filtering and wrapping; these are only the texture's own defaults.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

glm::ivec2 TextureCache::Size(GLuint id) const {
    // Only Get records sizes, so the white texture and those from direct uploads report 1 by 1.
    const auto it = sizes_.find(id);
    return it == sizes_.end() ? glm::ivec2(1) : it->second;
}

GLuint TextureCache::Get(const Texture* texture) {
    if (!texture || texture->file.empty()) return white_;
    const std::string file = texture->file.string();
    // The key is the file path, so different Texture objects naming the same file share one
    // upload.
    if (auto it = byFile_.find(file); it != byFile_.end()) return it->second;

    GLuint id = white_;
    DecodedImage picture;
    std::string error;
    // An empty picture counts as a failure even if decoding succeeded. Failures keep white_ and
    // leave sizes_ and uploads_ alone.
    if (decoder_.Decode(texture->file, picture, &error) && picture.width > 0 && picture.height > 0) {
        id = Upload(picture.rgba.data(), picture.width, picture.height, picture.width * 4);
        sizes_[id] = glm::ivec2(picture.width, picture.height);
        ++uploads_;
    }
    if (id == white_) log().Warning("picture " + texture->path + " could not be read: " + error);
    // A picture that failed stays white rather than being read again every frame.
    byFile_[file] = id;
    return id;
}

} // namespace engine::gles3
