/*
 * Turns SDL's mouse, touch, key and text events into the engine's input events and queues them on
 * the Input it is given. Positions become viewport pixels first, by one conversion for the mouse,
 * which SDL reports in window units, and another for fingers, which it reports as fractions of the
 * window. Both read the sizes and viewport stored by SetGeometry, so that has to run again after a
 * resize, before further pointer events are translated.
 */
#include "engine/backends/sdl/sdl_input.h"

#include <algorithm>

#include "engine/window_pixels.h"

namespace engine::sdl {

// Letters, digits and F1 to F12 each have consecutive keycodes, so the offset from the first gives
// the name: SDLK_c is 2 past SDLK_a and yields "C", SDLK_F5 is 4 past SDLK_F1 and yields "F5". A
// key SDL has no name for yields an empty string, which Translate drops.
std::string KeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(key - SDLK_F1 + 1);
    switch (key) {
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_AC_BACK: // a phone's back key, which a game may treat unlike Escape
        return "Back";
    case SDLK_SPACE:
        return "Space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "Return";
    case SDLK_BACKSPACE:
        return "Backspace";
    case SDLK_TAB:
        return "Tab";
    case SDLK_DELETE:
        return "Delete";
    case SDLK_LEFT:
        return "Left";
    case SDLK_RIGHT:
        return "Right";
    case SDLK_UP:
        return "Up";
    case SDLK_DOWN:
        return "Down";
    case SDLK_HOME:
        return "Home";
    case SDLK_END:
        return "End";
    case SDLK_PAGEUP:
        return "PageUp";
    case SDLK_PAGEDOWN:
        return "PageDown";
    case SDLK_LSHIFT:
        return "LeftShift";
    case SDLK_RSHIFT:
        return "RightShift";
    case SDLK_LCTRL:
        return "LeftControl";
    case SDLK_RCTRL:
        return "RightControl";
    case SDLK_LALT:
        return "LeftAlt";
    case SDLK_RALT:
        return "RightAlt";
    default:
        break;
    }
    // Anything else by SDL's own name, without spaces ("Keypad 5" is "Keypad5").
    std::string name = SDL_GetKeyName(key);
    std::erase(name, ' ');
    return name;
}

// Both sizes are raised to at least 1 in each direction, so a window reported as 0 x 0 counts as 1
// x 1 in the conversions.
void SdlInput::SetGeometry(glm::ivec2 windowSize, glm::ivec2 drawableSize, const Viewport& viewport) {
    windowSize_ = glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    drawableSize_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
    viewport_ = viewport;
}

glm::vec2 SdlInput::FromWindow(float x, float y) const {
    // Window units may be larger than pixels on a high-density display.
    return WindowToViewport({x, y}, windowSize_, drawableSize_,
                            {static_cast<float>(viewport_.x), static_cast<float>(viewport_.y)});
}

// With a 1000 x 800 drawable and a viewport at (300, 0), a finger at (0.5, 0.25) lands on (200,
// 600). Nothing is clamped: a touch on the left letterbox bar gets a negative x.
glm::vec2 SdlInput::FromNormalized(float x, float y) const {
    // SDL counts down from the top; the engine counts up from the viewport's bottom.
    return glm::vec2(x * drawableSize_.x - static_cast<float>(viewport_.x),
                     (1.0f - y) * drawableSize_.y - static_cast<float>(viewport_.y));
}

// True means the event's type belongs to input, even if the event itself was dropped; false is
// left for types not handled here.
bool SdlInput::Translate(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true; // the finger events carry it
        // SDL numbers the middle button 2 and the right one 3, so the order is mapped by hand;
        // extra buttons become -1 and are ignored.
        const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button < 0) return true;
        const glm::vec2 at = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input.Queue(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(at, button, 0)
                                                  : InputEvent::PointerUp(at, button, 0));
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        input.Queue(InputEvent::PointerMove(
            FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0));
        return true;
    case SDL_FINGERDOWN: {
        // Only a touch-down passes true here; motion and lift pass false and skip a finger whose
        // slot comes back negative.
        const int finger = fingers_.Slot(e.tfinger.fingerId, true);
        input.Queue(InputEvent::PointerDown(FromNormalized(e.tfinger.x, e.tfinger.y), 0, finger));
        return true;
    }
    case SDL_FINGERMOTION: {
        const int finger = fingers_.Slot(e.tfinger.fingerId, false);
        if (finger >= 0)
            input.Queue(InputEvent::PointerMove(FromNormalized(e.tfinger.x, e.tfinger.y), finger));
        return true;
    }
    case SDL_FINGERUP: {
        const int finger = fingers_.Slot(e.tfinger.fingerId, false);
        if (finger >= 0)
            input.Queue(InputEvent::PointerUp(FromNormalized(e.tfinger.x, e.tfinger.y), 0, finger));
        // Released after the lookup above, since the queued PointerUp still needs the finger's
        // slot.
        fingers_.Release(e.tfinger.fingerId);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) return true; // a held key is one press
        // The keycode follows the keyboard layout, not the key's physical place.
        std::string name = KeyName(e.key.keysym.sym);
        if (name.empty()) return true;
        input.Queue(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(std::move(name))
                                          : InputEvent::KeyUp(std::move(name)));
        return true;
    }
    case SDL_TEXTINPUT:
        // Typed text comes apart from key events, so one key press can queue both a KeyDown and a
        // Typed.
        input.Queue(InputEvent::Typed(e.text.text));
        return true;
    default:
        return false;
    }
}

} // namespace engine::sdl
