// Android's stand-in for the X11 check of desktop_fullscreen.cpp: the system puts the app on
// the whole display. Built only by android/app/jni/CMakeLists.txt.
#include "engine/backends/sdl/desktop_fullscreen.h"

namespace engine::sdl {

bool DesktopFillsDisplay(SDL_Window*) {
    return true;
}

} // namespace engine::sdl
