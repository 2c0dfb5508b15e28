#pragma once

#include "engine/backends/gles3/image_decoder.h"

namespace engine::sdl {

// Pictures through SDL_image (PNG; IMG_Init is the window's).
class SdlImageDecoder : public gles3::ImageDecoder {
public:
    bool Decode(const std::filesystem::path& file, gles3::DecodedImage& out, std::string* error) override;
};

} // namespace engine::sdl
