// The window's remembered place (window.json in the data folder), read as the window back end
// reads it before it opens the window, and fitted to the displays. What was read must read
// back the same from the file the window writes, and fit on a display.
#include "engine/window_geometry.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch::Clear();
    const std::filesystem::path file = fuzz::Scratch::Write("window.json", data, size);
    const engine::RememberedWindow read = engine::LoadWindowGeometry(file);
    if (!read.geometry) {
        if (read.problem.empty()) fuzz::Fail("a refused window file gave no reason");
        return 0;
    }
    std::string error;
    if (!engine::SaveWindowGeometry(file, *read.geometry, &error)) fuzz::Fail("cannot save: " + error);
    const engine::RememberedWindow again = engine::LoadWindowGeometry(file);
    if (!again.geometry || !(*again.geometry == *read.geometry))
        fuzz::Fail("the saved window file reads back otherwise: " + again.problem);
    // A laptop's display with a larger one to its left, as a desktop reports their usable areas.
    const std::vector<engine::DisplayArea> displays = {{0, 0, 1366, 728}, {-2560, -352, 2560, 1400}};
    const engine::WindowGeometry fitted = engine::FitToDisplays(*read.geometry, displays);
    bool fits = false;
    for (const engine::DisplayArea& d : displays)
        fits |=
            fitted.width >= 1 && fitted.height >= 1 && fitted.width <= d.width && fitted.height <= d.height;
    if (!fits) fuzz::Fail("the window fits on no display");
    return 0;
}
