#pragma once

#include "engine/backends/gles3/image_decoder.h"

namespace engine::web {

// Pictures through stb_image (PNG only: the game's resources are PNG).
class StbImageDecoder : public gles3::ImageDecoder {
public:
    bool Decode(const std::filesystem::path& file, gles3::DecodedImage& out, std::string* error) override;
};

} // namespace engine::web
