#pragma once

struct SDL_Window;

namespace engine::sdl {

// Whether the desktop puts a window on the whole display when SDL asks it to: an X server
// needs a window manager that knows EWMH's full-screen state for that, and a bare one (a
// kiosk, a virtual server in a test) has none. Elsewhere the compositor does it.
bool DesktopFillsDisplay(SDL_Window* window);

} // namespace engine::sdl
