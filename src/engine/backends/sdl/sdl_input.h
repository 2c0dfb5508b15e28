#pragma once

#include <SDL.h>
#include <glm/glm.hpp>
#include <string>

#include "engine/backends/renderer.h"
#include "engine/finger_slots.h"
#include "engine/input.h"

namespace engine::sdl {

// The engine's name for a key ("A", "7", "Escape", "Left", "F5" ...); empty for keys it
// does not name.
std::string KeyName(SDL_Keycode key);

// Turns SDL's events into the engine's: positions in viewport pixels from the bottom left,
// the mouse as finger 0 and each touching finger as a small id of its own.
class SdlInput {
public:
    // The window's size in SDL's units and in drawable pixels, and where the game shows.
    void SetGeometry(glm::ivec2 windowSize, glm::ivec2 drawableSize, const Viewport& viewport);
    // Queues what `e` means for the game; false for events that are not input.
    bool Translate(const SDL_Event& e, Input& input);

private:
    glm::vec2 FromWindow(float x, float y) const;
    glm::vec2 FromNormalized(float x, float y) const;

    glm::vec2 windowSize_{1.0f};
    glm::vec2 drawableSize_{1.0f};
    Viewport viewport_;
    FingerSlots fingers_;
};

} // namespace engine::sdl
