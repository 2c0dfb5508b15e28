/*
 * Asks fontconfig by name, then by language, checking the first answer's family and looking the
 * second's file up in the list of fonts that declare the language.
 */
#include "engine/backends/sdl/font_finder.h"

#include <fontconfig/fontconfig.h>

namespace engine::sdl {
namespace {

// The best match for `pattern`, with the family it turned out to be.
FontFile Match(const char* pattern) {
    FontFile found;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return found;
    // Both substitutions must come before the match: they add the configuration's rules and the
    // defaults it compares by.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    if (FcPattern* m = FcFontMatch(nullptr, p, &result)) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        // The strings belong to `m`, so they are copied before it is destroyed.
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch)
            found.path = reinterpret_cast<char*>(file);
        if (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch)
            found.family = reinterpret_cast<char*>(family);
        if (FcPatternGetInteger(m, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return found;
}

} // namespace

FontFile FindCjkFont() {
    if (!FcInit()) return {};
    // fontconfig always answers something; only a face that covers Chinese will do.
    FontFile f = Match("WenQuanYi Micro Hei");
    // A substring test, so a sibling such as WenQuanYi Zen Hei passes too.
    if (f.family.find("WenQuanYi") != std::string::npos) return f;
    f = Match(":lang=zh-cn");
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
    // Unlike a match, a list holds only fonts that satisfy the pattern, so finding `f.path` in it
    // shows the coverage.
    FcFontSet* set = FcFontList(nullptr, p, os);
    bool covers = false;
    if (set) {
        for (int i = 0; i < set->nfont && !covers; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                covers = f.path == reinterpret_cast<char*>(file);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    return covers ? f : FontFile{};
}

} // namespace engine::sdl
