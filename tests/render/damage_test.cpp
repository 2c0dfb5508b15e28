/*
 * Checks the steps from changed marks to a few pixel boxes, each on its own: comparing two lists
 * of marks, merging boxes down to a limit, and projecting points or a cube onto the viewport.
 * Boxes are half open, with x1 and y1 just past the last pixel, so equal edges mean an empty box.
 * The projection tests compare Projector with a separate calculation in doubles, ExactEdges
 * followed by Covering, written for one fixed view. Random cases use fixed seeds, so a failing
 * round can be repeated.
 */
#include "engine/backends/gles3/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>
#include <random>

namespace engine::gles3 {
// Lives in PixelBox's own namespace because gtest finds PrintTo through the type of its argument;
// elsewhere a failure would print raw bytes.
void PrintTo(const PixelBox& b, std::ostream* out) {
    *out << "{" << b.x0 << ", " << b.y0 << ", " << b.x1 << ", " << b.y1 << "}";
}
} // namespace engine::gles3

using engine::gles3::ChangedBoxes;
using engine::gles3::Coalesce;
using engine::gles3::Mark;
using engine::gles3::PixelBox;
using engine::gles3::Projector;

TEST(Damage, ChangedBoxesAreThoseOfMarksOnOneSideOnly) {
    const PixelBox a{0, 0, 10, 10}, b{20, 20, 30, 30}, c{50, 0, 60, 5};
    struct Case {
        const char* what;
        std::vector<Mark> before, after;
        std::vector<PixelBox> changed;
    };
    // Marks are matched as a multiset, by number and box together. A moved mark gives its old and
    // its new box, one that changes its number in place gives the same box twice, and one lost
    // from a pair of equals gives its box once.
    const std::vector<Case> cases{
        {"nothing changed, in another order", {{1, a}, {2, b}}, {{2, b}, {1, a}}, {}},
        {"one moved", {{1, a}, {2, b}}, {{1, a}, {2, c}}, {b, c}},
        {"one looks different in place", {{1, a}}, {{3, a}}, {a, a}},
        {"one of two alike went", {{1, a}, {1, a}, {2, b}}, {{1, a}, {2, b}}, {a}},
        {"one came", {}, {{4, c}}, {c}},
        {"an empty box changes nothing", {{1, a}}, {{1, a}, {5, PixelBox{3, 3, 3, 9}}}, {}},
    };
    for (Case c : cases) {
        std::vector<PixelBox> changed = ChangedBoxes(c.before, c.after);
        // The order of the result is left open, so both sides are sorted. The left edge is enough
        // of a key, since a, b and c start at 0, 20 and 50.
        const auto order = [](const PixelBox& p, const PixelBox& q) { return p.x0 < q.x0; };
        std::sort(changed.begin(), changed.end(), order);
        std::sort(c.changed.begin(), c.changed.end(), order);
        EXPECT_EQ(changed, c.changed) << c.what;
    }
}

TEST(Damage, CoalescedBoxesAreFewAndCoverEveryBox) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<PixelBox> boxes;
        const int count = 1 + static_cast<int>(random() % 90);
        for (int i = 0; i < count; ++i) {
            const int x = static_cast<int>(random() % 1000), y = static_cast<int>(random() % 2000);
            // Sides run from 1 to 80 pixels, so no box is empty.
            boxes.push_back(PixelBox{x, y, x + 1 + static_cast<int>(random() % 80),
                                     y + 1 + static_cast<int>(random() % 80)});
        }
        const std::vector<PixelBox> merged = Coalesce(boxes, 3);
        ASSERT_LE(merged.size(), 3u);
        for (const PixelBox& b : boxes) {
            bool inside = false;
            // The intersection equals b only if m holds the whole of b. Being covered by several
            // merged boxes between them does not count.
            for (const PixelBox& m : merged)
                inside = inside || m.Intersect(b) == b;
            ASSERT_TRUE(inside) << "round " << round;
        }
        // Merged boxes must not overlap either, or some pixels would be counted twice.
        for (std::size_t i = 0; i < merged.size(); ++i)
            for (std::size_t j = i + 1; j < merged.size(); ++j)
                EXPECT_TRUE(merged[i].Intersect(merged[j]).empty()) << "round " << round;
    }
}

TEST(Damage, CoalesceKeepsApartWhatLiesApart) {
    // A tile flying at the top and a slot filling at the bottom: two small boxes, not the
    // tall one between them.
    const std::vector<PixelBox> merged =
        Coalesce({{100, 1800, 200, 1900}, {110, 1790, 210, 1890}, {400, 100, 500, 200}}, 3);
    // The limit of three would have let all the boxes through, yet the two that overlap are
    // joined. Their union takes the outermost edges: x from 100 to 210, y from 1790 to 1900.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], (PixelBox{100, 1790, 210, 1900}));
    EXPECT_EQ(merged[1], (PixelBox{400, 100, 500, 200}));
}

TEST(Damage, ProjectedBoxes) {
    // Straight down on a 100 x 200 viewport: x from -1 to 1 across, y from -2 to 2 up.
    const glm::mat4 vp(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.5f, 0.0f, 0.0f),
                       glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const Projector p(vp, {100, 200});
    // The corners land on (50, 100) and (75, 150), and the pad of one pixel widens that on all
    // four sides.
    EXPECT_EQ(p.Box({{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}}, 1.0f), (PixelBox{49, 99, 76, 151}));
    EXPECT_EQ(p.Box({{-5.0f, -9.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, 0.0f), (PixelBox{0, 0, 50, 100}))
        << "clipped to the viewport";
    EXPECT_TRUE(p.Box({{3.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 0.0f}}, 0.0f).empty()) << "wholly outside";
    // This matrix makes w equal to -z, so the point at z = 1 gets w = -1. Dividing by that gives
    // no usable position, and the whole viewport is the answer that cannot miss it.
    const glm::mat4 behind = glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, -1),
                                       glm::vec4(0, 0, 0, 0));
    EXPECT_EQ(Projector(behind, {100, 200}).Box({{0.0f, 0.0f, 1.0f}}, 0.0f), (PixelBox{0, 0, 100, 200}))
        << "a point behind the eye may land anywhere";
}

namespace {

// Straight down on a 100 x 200 viewport, as above: a point (x, y) lands on the pixel
// coordinates (50 x + 50, 50 y + 100).
const glm::mat4 kDown(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.5f, 0.0f, 0.0f),
                      glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

// The exact edges of what `points` cover grown by `pad`, in pixel coordinates.
struct Edges {
    // Kept in doubles and not yet rounded or clipped, so a test can see how close an edge lies to
    // a pixel border.
    double left, bottom, right, top;
};
Edges ExactEdges(const std::vector<glm::vec3>& points, float pad) {
    // Starts inside out, so the first point sets all four edges. With no points the edges would
    // stay that way, so callers pass at least one.
    Edges e{1e9, 1e9, -1e9, -1e9};
    for (const glm::vec3& p : points) {
        // The mapping of kDown written out by hand, and valid for that view alone. z plays no part
        // in it.
        const double x = 50.0 * p.x + 50.0, y = 50.0 * p.y + 100.0;
        e = {std::min(e.left, x), std::min(e.bottom, y), std::max(e.right, x), std::max(e.top, y)};
    }
    return {e.left - pad, e.bottom - pad, e.right + pad, e.top + pad};
}

// Whole pixels covering the edges and no more: left and bottom floored, right and top
// ceiled, then kept inside the viewport.
PixelBox Covering(const Edges& e, glm::ivec2 size) {
    // Clamps before converting, so the integer stays within the viewport. A box wholly past one
    // side has both edges clamped to the same value and comes out empty.
    const auto clamp = [](double v, int limit) {
        return static_cast<int>(std::clamp(v, 0.0, double(limit)));
    };
    return PixelBox{clamp(std::floor(e.left), size.x), clamp(std::floor(e.bottom), size.y),
                    clamp(std::ceil(e.right), size.x), clamp(std::ceil(e.top), size.y)};
}

// The corners of a unit cube around the origin, moved by `model`. The three low bits of i choose
// the signs of x, y and z: i = 5 is (0.5, -0.5, 0.5).
std::vector<glm::vec3> CubeCorners(const glm::mat4& model) {
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(
            model * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
    return corners;
}

} // namespace

TEST(Damage, AProjectedBoxIsTheWholePixelsCoveringIt) {
    const Projector p(kDown, {100, 200});
    // Edges that fall inside pixels on every side, so rounding any of them the wrong way
    // shows; binary fractions, so the float arithmetic is exact.
    const glm::mat4 cube = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.25f, 0.5f, 0.0f)),
                                      glm::vec3(0.125f, 0.25f, 1.0f));
    struct Case {
        const char* what;
        std::vector<glm::vec3> points;
        float pad;
        // When set, `points` is ignored, and the corners of `cube` above go through
        // Projector::Cube instead of Box.
        bool cube;
        PixelBox box;
    };
    // In the second case the x edges are 31.25 and 56.25; a pad of 0.5 makes them 30.75 and 56.75,
    // which round outwards to 30 and 57. The cube spans 59.375 to 65.625 in x, so with its pad it
    // runs from 58.875 to 66.125 and covers 58 to 67.
    const std::vector<Case> cases{
        {"inside pixels on all four sides",
         {{-0.375f, -0.4375f, 0.0f}, {0.125f, 0.0625f, 0.0f}},
         0.0f,
         false,
         PixelBox{31, 78, 57, 104}},
        {"grown by a part of a pixel",
         {{-0.375f, -0.4375f, 0.0f}, {0.125f, 0.0625f, 0.0f}},
         0.5f,
         false,
         PixelBox{30, 77, 57, 104}},
        {"a point half a pixel in", {{0.25f, 0.25f, 0.0f}}, 0.25f, false, PixelBox{62, 112, 63, 113}},
        {"edges on pixel borders stay there",
         {{-0.5f, -1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}},
         0.0f,
         false,
         PixelBox{25, 50, 75, 150}},
        {"reaching past the top right",
         {{0.8125f, 1.8125f, 0.0f}, {1.5f, 2.5f, 0.0f}},
         0.25f,
         false,
         PixelBox{90, 190, 100, 200}},
        {"reaching past the bottom left",
         {{-1.5f, -2.5f, 0.0f}, {-0.8125f, -1.8125f, 0.0f}},
         0.25f,
         false,
         PixelBox{0, 0, 10, 10}},
        {"a box of the world", {}, 0.5f, true, PixelBox{58, 118, 67, 132}},
    };
    for (const Case& c : cases) {
        const std::vector<glm::vec3> points = c.cube ? CubeCorners(cube) : c.points;
        const PixelBox got = c.cube ? p.Cube(cube, c.pad) : p.Box(points.data(), points.size(), c.pad);
        EXPECT_EQ(got, c.box) << c.what;
        // Holding the reference to the same hand-written boxes shows that it is right before the
        // random test below relies on it.
        EXPECT_EQ(got, Covering(ExactEdges(points, c.pad), p.size())) << c.what;
    }
}

TEST(Damage, EveryProjectedBoxLandsOnTheWholePixelsCoveringIt) {
    const Projector p(kDown, {100, 200});
    std::mt19937 random(11);
    // The viewport shows x within 1 and y within 2 of the middle. Points reach a fifth beyond
    // that, so some boxes are clipped and some fall outside.
    std::uniform_real_distribution<float> coordinate(-1.2f, 1.2f), pad(0.0f, 3.0f);
    int checked = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<glm::vec3> points(1 + round % 4);
        for (glm::vec3& q : points)
            q = {coordinate(random), 2.0f * coordinate(random), 0.0f};
        // A third of the rounds use no pad, so the bare edges are tested as well.
        const float grow = round % 3 == 0 ? 0.0f : pad(random);
        const Edges e = ExactEdges(points, grow);
        // An edge a float's rounding away from a pixel border could go either way.
        const auto near = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
        if (near(e.left) || near(e.bottom) || near(e.right) || near(e.top)) continue;
        ++checked;
        const PixelBox got = p.Box(points.data(), points.size(), grow), covering = Covering(e, p.size());
        // An empty box can be written with many different coordinates, so outside the viewport
        // only emptiness is compared.
        if (covering.empty())
            ASSERT_TRUE(got.empty()) << "round " << round << ": wholly outside";
        else
            ASSERT_EQ(got, covering) << "round " << round;
    }
    // Keeps the skipping above from hollowing out the test: at least 1901 of the 2000 rounds must
    // have been compared.
    EXPECT_GT(checked, 1900);
}
