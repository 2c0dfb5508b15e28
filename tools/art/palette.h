#pragma once

#include <array>
#include <glm/glm.hpp>

namespace art {

inline constexpr glm::vec3 kWhite(1.0f);

// The colours of one letter's tiles; the breaking effects use the same families.
struct Family {
    glm::vec3 rim;  // the tile's border
    glm::vec3 fill; // the symbol
    glm::vec3 dark; // outlines
    glm::vec3 face; // the light top the symbol sits on
    glm::vec3 glow; // the face of a waiting tile
};

// A green, B blue, C yellow, D red, E purple, F white.
inline const std::array<Family, 6>& Families() {
    static const std::array<Family, 6> families = {{
        {{0.36f, 0.74f, 0.30f},
         {0.33f, 0.80f, 0.30f},
         {0.07f, 0.25f, 0.07f},
         {0.97f, 0.99f, 0.93f},
         {0.42f, 0.88f, 0.36f}},
        {{0.26f, 0.56f, 0.93f},
         {0.24f, 0.56f, 0.98f},
         {0.04f, 0.14f, 0.36f},
         {0.94f, 0.97f, 1.00f},
         {0.36f, 0.66f, 1.00f}},
        {{0.99f, 0.76f, 0.16f},
         {1.00f, 0.84f, 0.12f},
         {0.38f, 0.22f, 0.02f},
         {1.00f, 0.98f, 0.90f},
         {1.00f, 0.82f, 0.20f}},
        {{0.91f, 0.30f, 0.28f},
         {0.95f, 0.22f, 0.22f},
         {0.36f, 0.05f, 0.05f},
         {1.00f, 0.95f, 0.94f},
         {1.00f, 0.40f, 0.38f}},
        {{0.62f, 0.38f, 0.86f},
         {0.66f, 0.34f, 0.92f},
         {0.21f, 0.07f, 0.33f},
         {0.97f, 0.94f, 1.00f},
         {0.76f, 0.48f, 1.00f}},
        {{0.70f, 0.73f, 0.79f},
         {0.98f, 0.98f, 1.00f},
         {0.16f, 0.18f, 0.24f},
         {0.84f, 0.87f, 0.91f},
         {0.74f, 0.79f, 0.90f}},
    }};
    return families;
}

} // namespace art
