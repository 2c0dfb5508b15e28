#pragma once

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace art {

// Premultiplied RGBA, each channel 0..1, in the picture's own (sRGB) values.
using Color = glm::vec4;

inline Color Opaque(glm::vec3 rgb) {
    return {rgb, 1.0f};
}

// Lays `rgb` with coverage `a` over `below`.
inline Color Over(Color below, glm::vec3 rgb, float a) {
    return Color(rgb * a, a) + below * (1.0f - a);
}

// Multiplies the colour under a shadow or light, keeping its coverage.
inline Color Tint(Color c, glm::vec3 factor) {
    return {glm::vec3(c) * factor, c.a};
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels; // rows from the top
};

// The colour at a point given in pixels from the picture's centre, y up.
using Shader = std::function<Color(glm::vec2)>;

// A picture to draw and the resource path it is saved under ("BoxPic/A1").
struct PictureJob {
    std::string path;
    std::function<Picture()> draw;
};

// Averages samples x samples points per pixel, so shaders can be plain and sharp.
Picture Render(int width, int height, const Shader& shade, int samples = 4);

// Writes an RGBA PNG with straight alpha.
bool SavePng(const Picture& picture, const std::filesystem::path& file, std::string* error);

} // namespace art
