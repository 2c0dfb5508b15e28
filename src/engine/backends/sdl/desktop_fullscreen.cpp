/*
 * Reads the list of features the window manager announces on the X root window and looks for full
 * screen in it.
 */
#include "engine/backends/sdl/desktop_fullscreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib's macros (None, Success, Bool, ...) stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace engine::sdl {

bool DesktopFillsDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // With True an atom is looked up, not created; None means no client has named it, so nothing
    // can be announcing it.
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullscreen == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    bool found = false;
    // Xlib hands 32-bit items over as C longs, the size of Atom, even where long has 64 bits.
    if (data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == fullscreen;
    }
    if (data) XFree(data);
    return found;
}

} // namespace engine::sdl
