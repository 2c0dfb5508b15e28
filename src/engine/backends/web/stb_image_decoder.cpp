/*
 * Reads a whole picture file into memory and has stb_image unpack it to RGBA. The body of
 * stb_image is compiled here too, so no other source linked with it may define
 * STB_IMAGE_IMPLEMENTATION.
 */
#include "engine/backends/web/stb_image_decoder.h"

#include <cstring>

#include "engine/file_io.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine::web {

bool StbImageDecoder::Decode(const std::filesystem::path& file, gles3::DecodedImage& out,
                             std::string* error) {
    std::string bytes;
    if (!ReadFile(file, bytes, error)) return false;
    int w = 0, h = 0, channels = 0;
    // The last argument forces four channels, so the size is w * h * 4 even for a grey picture.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

} // namespace engine::web
