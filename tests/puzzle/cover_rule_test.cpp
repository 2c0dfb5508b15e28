// The heap's cover rule: the grid walk against the pairwise walk it replaces, on heaps of many
// shapes, down to the order of each cover list and items exactly on cell borders and at the reach.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/box_handle.h"
#include "puzzle/cover_rule.h"

namespace {

constexpr int kLayers = BoxHandle::kLayers;
constexpr float kReach = BoxHandle::kCoverReach;

using Gen = std::mt19937_64;

int Pick(Gen& gen, int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(gen);
}

float Uniform(Gen& gen, float from, float to) {
    return std::uniform_real_distribution<float>(from, to)(gen);
}

// One float step either way, or none.
float Nudge(float v, Gen& gen) {
    switch (Pick(gen, 0, 2)) {
    case 0:
        return std::nextafter(v, -std::numeric_limits<float>::infinity());
    case 1:
        return std::nextafter(v, std::numeric_limits<float>::infinity());
    default:
        return v;
    }
}

CoverItem Item(float x, float z, int layer, Gen& gen) {
    // A few items already taken, which neither cover nor count.
    return {x, z, layer, Pick(gen, 0, 9) != 0};
}

// Like the level maps: grids one unit apart, every other layer shifted half a unit.
CoverItem MapGrid(Gen& gen, std::size_t n) {
    const int side = static_cast<int>(std::sqrt(static_cast<double>(n) / 4.0)) + 2;
    const int layer = Pick(gen, 0, 12);
    const float shift = layer % 2 ? 0.5f : 0.0f;
    return Item(static_cast<float>(Pick(gen, -side, side)) + shift,
                static_cast<float>(Pick(gen, -side, side)) + shift, layer, gen);
}

CoverItem Scattered(Gen& gen, std::size_t n) {
    const float side = static_cast<float>(std::sqrt(static_cast<double>(n))) * 0.3f + 1.0f;
    return Item(Uniform(gen, -side, side), Uniform(gen, -side, side), Pick(gen, 0, kLayers - 1), gen);
}

// Narrow towers through all the layers: long cover lists.
CoverItem Towers(Gen& gen, std::size_t n) {
    const float side = static_cast<float>(std::sqrt(static_cast<double>(n))) * 0.05f + 0.5f;
    return Item(Uniform(gen, -side, side), Uniform(gen, -side, side), Pick(gen, 0, kLayers - 1), gen);
}

float OnBorder(Gen& gen) {
    return Nudge(static_cast<float>(Pick(gen, -8, 8) * CoverCellSize(kReach)), gen);
}

CoverItem CellBorders(Gen& gen, std::size_t) {
    return Item(OnBorder(gen), OnBorder(gen), Pick(gen, 0, 5), gen);
}

// Whole multiples of the reach, reached in different roundings: pairs right at the reach.
float ReachApart(Gen& gen) {
    const int m = Pick(gen, -6, 6);
    float sum = 0.0f;
    for (int i = 0; i < std::abs(m); ++i)
        sum += m < 0 ? -kReach : kReach;
    const float v = Pick(gen, 0, 1) ? sum : static_cast<float>(m) * kReach;
    return Nudge(v + (Pick(gen, 0, 1) ? 0.25f : 0.0f), gen);
}

CoverItem AtTheReach(Gen& gen, std::size_t) {
    return Item(ReachApart(gen), ReachApart(gen), Pick(gen, 0, 5), gen);
}

// Items no map should hold: no layer, far out, not finite; among ordinary ones.
CoverItem Odd(Gen& gen, std::size_t n) {
    const float inf = std::numeric_limits<float>::infinity();
    const float odd[] = {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e9f, -1e9f, 3e38f, -0.0f};
    CoverItem item = Scattered(gen, n);
    switch (Pick(gen, 0, 5)) {
    case 0:
        item.layer = Pick(gen, 0, 1) ? -1 : kLayers;
        break;
    case 1:
        item.x = odd[Pick(gen, 0, 6)];
        break;
    case 2:
        item.z = odd[Pick(gen, 0, 6)];
        break;
    default:
        break;
    }
    return item;
}

struct Shape {
    const char* name;
    std::function<CoverItem(Gen&, std::size_t)> make;
};

const Shape kShapes[] = {{"map grid", MapGrid},         {"scattered", Scattered},     {"towers", Towers},
                         {"cell borders", CellBorders}, {"at the reach", AtTheReach}, {"odd", Odd}};

std::vector<CoverItem> Heap(const Shape& shape, std::size_t n, std::uint64_t seed) {
    Gen gen(seed);
    std::vector<CoverItem> items;
    for (std::size_t i = 0; i < n; ++i)
        items.push_back(shape.make(gen, n));
    return items;
}

// Empty when equal; otherwise the first item whose covers or count differ.
std::string Difference(const CoverResult& want, const CoverResult& got) {
    if (want.cover.size() != got.cover.size() || want.coveredNum.size() != got.coveredNum.size())
        return "sizes differ";
    std::ostringstream out;
    for (std::size_t i = 0; i < want.cover.size(); ++i) {
        if (want.coveredNum[i] != got.coveredNum[i]) {
            out << "item " << i << " covered by " << got.coveredNum[i] << ", not " << want.coveredNum[i];
            return out.str();
        }
        if (want.cover[i] != got.cover[i]) {
            out << "item " << i << " covers";
            for (int d : got.cover[i])
                out << ' ' << d;
            out << ", not";
            for (int d : want.cover[i])
                out << ' ' << d;
            return out.str();
        }
    }
    return {};
}

std::size_t CoverCount(const CoverResult& r) {
    std::size_t n = 0;
    for (const auto& c : r.cover)
        n += c.size();
    return n;
}

} // namespace

TEST(CoverRule, ThePairwiseWalkListsHigherLayersFirstThenListOrder) {
    // Item 0 (layer 3) over items of layers 1, 2, 1 and 0; item 4 shares its layer, item 5 is
    // beyond the reach, item 6 already taken.
    const std::vector<CoverItem> items = {{0, 0, 3, true},     {0.5f, 0, 1, true},   {0, 0.5f, 2, true},
                                          {-0.5f, 0, 1, true}, {0, 0, 3, true},      {0, -0.77f, 0, true},
                                          {0, 0, 0, false},    {0.1f, 0.1f, 0, true}};
    const CoverResult r = PlainCovers(items, kLayers, kReach);
    EXPECT_EQ(r.cover[0], (std::vector<int>{2, 1, 3, 7}));
    EXPECT_EQ(r.cover[4], (std::vector<int>{2, 1, 3, 7}));
    EXPECT_EQ(r.cover[2], (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(r.coveredNum, (std::vector<int>{0, 3, 2, 3, 0, 0, 0, 5}));
    EXPECT_TRUE(r.cover[6].empty());
    EXPECT_EQ(IndexedCovers(items, kLayers, kReach), r);
}

TEST(CoverRule, TheGridGivesThePairwiseCoversOnEveryShape) {
    for (const Shape& shape : kShapes) {
        for (std::size_t n : {1u, 2u, 5u, 30u, 249u, 1000u, 2000u}) {
            const std::vector<CoverItem> items = Heap(shape, n, n * 31 + 7);
            const CoverResult want = PlainCovers(items, kLayers, kReach);
            EXPECT_EQ(Difference(want, IndexedCovers(items, kLayers, kReach)), "")
                << shape.name << ", " << n << " items";
            // A shape that covers nothing would prove nothing.
            if (n >= 249) {
                EXPECT_GT(CoverCount(want), n / 10) << shape.name;
            }
        }
    }
}

TEST(CoverRule, TheGridGivesThePairwiseCoversOnALargeHeap) {
    const std::vector<CoverItem> items = Heap(kShapes[0], 20000, 5);
    EXPECT_EQ(Difference(PlainCovers(items, kLayers, kReach), IndexedCovers(items, kLayers, kReach)), "");
}

TEST(CoverRule, NoReachCoversNothing) {
    const std::vector<CoverItem> items = {{0, 0, 2, true}, {0, 0, 1, true}};
    for (float reach : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(CoverCount(IndexedCovers(items, kLayers, reach)), 0u) << reach;
        EXPECT_EQ(IndexedCovers(items, kLayers, reach), PlainCovers(items, kLayers, reach));
    }
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(IndexedCovers(items, kLayers, inf), PlainCovers(items, kLayers, inf));
}
