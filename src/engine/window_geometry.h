#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where the player last left the window, kept in a small file of its own beside the
// settings: the game's own keys stay the game's.
struct WindowGeometry {
    int width = 0;
    int height = 0;
    // Without a position the window opens centred.
    bool positioned = false;
    int x = 0;
    int y = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// A display's usable area, in the desktop's pixels.
struct DisplayArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The size a window may have at most, on any display there is.
inline constexpr int kMaxWindowSide = 16384;

struct RememberedWindow {
    std::optional<WindowGeometry> geometry; // none when there is no file or it cannot be used
    std::string problem;                    // what was wrong with a file there, for the log
    bool mayWrite = true;                   // false: a broken file stayed in place, keep it
};
// Reads the remembered geometry. A file that cannot be used is kept aside as
// <name>.broken-<time>, and the window opens at its default size.
RememberedWindow LoadWindowGeometry(const std::filesystem::path& file);
// Writes the file with an atomic replace, readable by the player alone.
bool SaveWindowGeometry(const std::filesystem::path& file, const WindowGeometry& geometry,
                        std::string* error = nullptr);

// The geometry as it can be used on these displays: a position that would leave too little of
// the window on every display is dropped (it opens centred), and the size shrinks to fit the
// display it opens on (the first when it has no position).
WindowGeometry FitToDisplays(WindowGeometry geometry, const std::vector<DisplayArea>& displays);

} // namespace engine
