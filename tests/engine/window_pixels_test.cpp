// The mouse's place in a window as a pixel of the game: a whole unit of the window is a whole
// pixel at one pixel a unit and at two, with or without letterbox, and the point is the one the
// window shows, top left and bottom right included.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/window_pixels.h"

namespace {

struct WindowCase {
    const char* name;
    glm::vec2 window, drawable, viewport;
};

class WindowPixels : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowPixels, AWholeUnitIsAWholePixelWhereTheWindowShowsIt) {
    const WindowCase& c = GetParam();
    const float scale = c.drawable.x / c.window.x;
    int fractions = 0;
    for (int u = 0; u < static_cast<int>(std::max(c.window.x, c.window.y)); ++u) {
        const glm::vec2 at(std::min<float>(u, c.window.x - 1), std::min<float>(u, c.window.y - 1));
        const glm::vec2 p = engine::WindowToViewport(at, c.window, c.drawable, c.viewport);
        if (p.x != std::floor(p.x) || p.y != std::floor(p.y)) ++fractions;
        EXPECT_EQ(p, glm::vec2(at.x * scale - c.viewport.x, (c.window.y - at.y) * scale - c.viewport.y)) << u;
        if (fractions > 3) break;
    }
    EXPECT_EQ(fractions, 0);
    EXPECT_EQ(engine::WindowToViewport({0, 0}, c.window, c.drawable, c.viewport),
              glm::vec2(-c.viewport.x, c.drawable.y - c.viewport.y))
        << "the top left";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowPixels,
    ::testing::Values(WindowCase{"APhonesShape", {442, 920}, {442, 920}, {0, 0}},
                      WindowCase{"FullHd", {1080, 2248}, {1080, 2248}, {0, 0}},
                      WindowCase{"TwoPixelsAUnit", {442, 920}, {884, 1840}, {0, 0}},
                      WindowCase{"Letterboxed", {1280, 1024}, {1280, 1024}, {394, 0}},
                      WindowCase{"LetterboxedAtTwoPixelsAUnit", {720, 1498}, {1440, 2996}, {3, 17}}),
    [](const ::testing::TestParamInfo<WindowCase>& i) { return std::string(i.param.name); });

} // namespace
