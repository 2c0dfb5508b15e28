/*
 * Checks, on hand-made and random boxes, the arithmetic that decides which pixels to repaint.
 * Scene points are projected to pixel boxes, two lists of marks are compared to find the boxes
 * that changed, and those are merged into a few that do not overlap. Each test exercises one of
 * these steps on its own, so they share no state and can run in any order.
 */
#include "engine/backends/gles3/damage.h"

#include <gtest/gtest.h>
#include <random>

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
    // Marks compare as a multiset: order is ignored but duplicates count, so {1,a} twice against
    // once leaves one a. A new look in the same place yields a twice, once from each list.
    const std::vector<Case> cases{
        {"nothing changed, in another order", {{1, a}, {2, b}}, {{2, b}, {1, a}}, {}},
        {"one moved", {{1, a}, {2, b}}, {{1, a}, {2, c}}, {b, c}},
        {"one looks different in place", {{1, a}}, {{3, a}}, {a, a}},
        {"one of two alike went", {{1, a}, {1, a}, {2, b}}, {{1, a}, {2, b}}, {a}},
        {"one came", {}, {{4, c}}, {c}},
        {"an empty box changes nothing", {{1, a}}, {{1, a}, {5, PixelBox{3, 3, 3, 9}}}, {}},
    };
    // Taken by value because the expected list is sorted in place below.
    for (Case c : cases) {
        std::vector<PixelBox> changed = ChangedBoxes(c.before, c.after);
        // The left edge is enough of a key: a, b and c start at 0, 20 and 50, so only equal boxes
        // tie.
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
        // From 1 to 90 boxes, so rounds fall on both sides of the limit of 3.
        const int count = 1 + static_cast<int>(random() % 90);
        for (int i = 0; i < count; ++i) {
            const int x = static_cast<int>(random() % 1000), y = static_cast<int>(random() % 2000);
            // The added 1 keeps every box at least one pixel wide and high.
            boxes.push_back(PixelBox{x, y, x + 1 + static_cast<int>(random() % 80),
                                     y + 1 + static_cast<int>(random() % 80)});
        }
        const std::vector<PixelBox> merged = Coalesce(boxes, 3);
        ASSERT_LE(merged.size(), 3u);
        for (const PixelBox& b : boxes) {
            bool inside = false;
            // The intersection equals b only if m holds the whole of b; being covered by two
            // merged boxes together would not pass.
            for (const PixelBox& m : merged)
                inside = inside || m.Intersect(b) == b;
            ASSERT_TRUE(inside) << "round " << round;
        }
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
    // Two boxes although three are allowed: the overlapping pair joins even under the limit.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], (PixelBox{100, 1790, 210, 1900}));
    EXPECT_EQ(merged[1], (PixelBox{400, 100, 500, 200}));
}

TEST(Damage, ProjectedBoxes) {
    // Straight down on a 100 x 200 viewport: x from -1 to 1 across, y from -2 to 2 up.
    const glm::mat4 vp(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.5f, 0.0f, 0.0f),
                       glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const Projector p(vp, {100, 200});
    // x 0 to 0.5 lands on pixels 50 to 75 and y 0 to 1 on 100 to 150; the last argument then
    // widens the box by one pixel on each side.
    EXPECT_EQ(p.Box({{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}}, 1.0f), (PixelBox{49, 99, 76, 151}));
    EXPECT_EQ(p.Box({{-5.0f, -9.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, 0.0f), (PixelBox{0, 0, 50, 100}))
        << "clipped to the viewport";
    EXPECT_TRUE(p.Box({{3.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 0.0f}}, 0.0f).empty()) << "wholly outside";
    const glm::mat4 behind = glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, -1),
                                       glm::vec4(0, 0, 0, 0));
    // Here w is -z, so this point gets w = -1 and dividing by it would give a meaningless place;
    // the whole viewport is expected instead.
    EXPECT_EQ(Projector(behind, {100, 200}).Box({{0.0f, 0.0f, 1.0f}}, 0.0f), (PixelBox{0, 0, 100, 200}))
        << "a point behind the eye may land anywhere";
}
