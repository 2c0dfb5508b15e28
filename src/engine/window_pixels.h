#pragma once

#include <glm/glm.hpp>

namespace engine {

// A point of a window in its own units from the top left, as a pixel of the game's viewport
// from the bottom left (`viewportOrigin` in drawable pixels). Worked out in doubles, so that at
// a whole scale (a unit one pixel, or two) a whole unit lands on a whole pixel, not a hair
// beside it: a run's recording writes the mouse's whole pixels in a few bytes.
inline glm::vec2 WindowToViewport(glm::vec2 at, glm::vec2 windowSize, glm::vec2 drawableSize,
                                  glm::vec2 viewportOrigin) {
    const double x = static_cast<double>(at.x) * drawableSize.x / windowSize.x;
    const double y = (static_cast<double>(windowSize.y) - at.y) * drawableSize.y / windowSize.y;
    return glm::vec2(static_cast<float>(x - viewportOrigin.x), static_cast<float>(y - viewportOrigin.y));
}

} // namespace engine
