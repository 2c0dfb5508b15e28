#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::gles3 {

// A picture as the renderer uploads it: straight-alpha RGBA, top row first, tightly packed.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads picture files for the renderer; each platform brings its own (SDL_image on the desktop,
// stb_image in the browser), so the renderer depends on none.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // False, with the reason in `error`, when the file cannot be read as a picture.
    virtual bool Decode(const std::filesystem::path& file, DecodedImage& out, std::string* error) = 0;
};

} // namespace engine::gles3
