/*
 * Turns shader functions into pixels and pixels into PNG files. Render averages several samples
 * per pixel and keeps the result in premultiplied colour. SavePng divides the alpha back out
 * through StraightColors, which also spreads edge colours into clear pixels, then packs bytes into
 * an SDL surface for SDL_image to write.
 */
#include "picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace art {

// samples must be at least 1, as it is a divisor. The shader runs samples squared times per pixel,
// 16 at the default of 4.
Picture Render(int width, int height, const Shader& shade, int samples) {
    Picture pic{width, height, std::vector<Color>(static_cast<std::size_t>(width) * height)};
    const float step = 1.0f / static_cast<float>(samples);
    const float weight = step * step;
    const glm::vec2 centre(0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height));
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            Color sum(0.0f);
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit in the middle of their cells: with 4 per side, the first pixel
                    // is read at 0.125, 0.375, 0.625 and 0.875.
                    const glm::vec2 at(static_cast<float>(col) + (static_cast<float>(sx) + 0.5f) * step,
                                       static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) * step);
                    // Rows count down from the top while shaders have y up, so y is subtracted the
                    // other way round.
                    sum += shade(glm::vec2(at.x - centre.x, centre.y - at.y));
                }
            }
            // A plain average is right only because colours are premultiplied. Half opaque white
            // and half clear gives 0.5 in all four channels, which divides back to pure white.
            pic.pixels[static_cast<std::size_t>(row) * width + col] = sum * weight;
        }
    }
    return pic;
}

namespace {

// Straight colours, with the colour of the edge carried a few pixels into the clear area, so
// a renderer that filters straight alpha draws no dark fringe round a shape.
std::vector<glm::vec3> StraightColors(const Picture& picture) {
    const int w = picture.width, h = picture.height;
    std::vector<glm::vec3> rgb(picture.pixels.size(), glm::vec3(0.0f));
    std::vector<char> known(picture.pixels.size(), 0);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const Color c = picture.pixels[i];
        // Avoids dividing by an alpha near zero. Alpha this small rounds to 0 as a byte, so
        // skipped pixels are saved fully clear.
        if (c.a > 1e-3f) {
            rgb[i] = glm::vec3(c) / c.a;
            known[i] = 1;
        }
    }
    // Each pass grows the known area by one pixel, diagonals included, so colour reaches at most
    // four pixels out.
    for (int pass = 0; pass < 4; ++pass) {
        // Pixels filled in this pass are marked only in the copy. Marking them in known would let
        // them feed later pixels of the same scan and smear colour right and down.
        std::vector<char> next = known;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (known[i]) continue;
                glm::vec3 sum(0.0f);
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const std::size_t j = static_cast<std::size_t>(ny) * w + nx;
                        if (known[j]) {
                            sum += rgb[j];
                            ++n;
                        }
                    }
                }
                if (n > 0) {
                    rgb[i] = sum / static_cast<float>(n);
                    next[i] = 1;
                }
            }
        }
        known = std::move(next);
    }
    return rgb;
}

} // namespace

bool SavePng(const Picture& picture, const std::filesystem::path& file, std::string* error) {
    // The deleter frees the surface on every return below. RGBA32 means the bytes lie in the order
    // R, G, B, A on any platform, which the writes by offset rely on.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const std::vector<glm::vec3> rgb = StraightColors(picture);
    // Clamping comes first because a value above 1 would wrap round in the cast to a byte.
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int row = 0; row < picture.height; ++row) {
        // Rows are stepped by pitch, since SDL may pad them beyond 4 bytes per pixel.
        auto* out = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(row) * surface->pitch;
        for (int col = 0; col < picture.width; ++col) {
            const std::size_t i = static_cast<std::size_t>(row) * picture.width + col;
            out[4 * col + 0] = byte(rgb[i].r);
            out[4 * col + 1] = byte(rgb[i].g);
            out[4 * col + 2] = byte(rgb[i].b);
            // Alpha comes from the picture itself, so pixels that only borrowed a colour stay
            // clear.
            out[4 * col + 3] = byte(picture.pixels[i].a);
        }
    }
    if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    return true;
}

} // namespace art
