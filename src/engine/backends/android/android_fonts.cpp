// Android's stand-in for fontconfig's lookup of font_finder.cpp: the CJK font that Android
// itself ships. Built only by android/app/jni/CMakeLists.txt.
#include "engine/backends/sdl/font_finder.h"

#include <filesystem>

namespace engine::sdl {

FontFile FindCjkFont() {
    FontFile found;
    for (const char* path : {"/system/fonts/NotoSansCJK-Regular.ttc", "/system/fonts/NotoSansSC-Regular.otf",
                             "/system/fonts/DroidSansFallback.ttf"}) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            found.path = path;
            found.family = std::filesystem::path(path).stem().string();
            break;
        }
    }
    return found;
}

} // namespace engine::sdl
