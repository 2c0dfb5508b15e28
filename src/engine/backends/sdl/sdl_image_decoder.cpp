/*
 * Loads a picture file into tightly packed RGBA bytes, top row first, by way of a converted SDL
 * surface; on failure `out` stays as it was and SDL's reason goes to `error`, if one was passed.
 */
#include "engine/backends/sdl/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace engine::sdl {

bool SdlImageDecoder::Decode(const std::filesystem::path& file, gles3::DecodedImage& out,
                             std::string* error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = IMG_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4; a
    // single copy would take the padding along.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace engine::sdl
