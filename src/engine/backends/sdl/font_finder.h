#pragma once

#include <string>

namespace engine::sdl {

struct FontFile {
    std::string path;
    int index = 0; // face inside a collection (.ttc)
    std::string family;
};

// The font the game's Chinese texts are drawn with, through fontconfig: WenQuanYi Micro Hei
// when it is installed, else whatever the system offers for Simplified Chinese. Empty path
// when there is none.
FontFile FindCjkFont();

} // namespace engine::sdl
