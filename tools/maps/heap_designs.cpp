#include "heap_designs.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace maps {

std::vector<Spot> TutorialHeap() {
    const double mid = kScreenMiddleZ;
    std::vector<Spot> heap;
    for (double z : {1.0, 0.0, -1.0})
        for (double x : {-1.5, -0.5, 0.5, 1.5})
            heap.push_back({x, mid + z, 0});
    // A cross on top, each arm half over two tiles, and a pair on its middle.
    for (auto [x, z] : {std::pair{0.0, 1.0}, {-1.0, 0.0}, {1.0, 0.0}, {0.0, -1.0}})
        heap.push_back({x, mid + z, 1});
    for (double z : {0.5, -0.5})
        heap.push_back({0.0, mid + z, 2});
    return heap;
}

namespace {

// The shape of the puzzle heap. Each layer is a rosette a little smaller than the one below
// and turned by half a petal, so petal tips of lower layers stick out between the petals of
// upper ones and leave free items all round the rim.
constexpr int kFlowerLayers = 10;
constexpr double kApex = 11.0;  // the layer where the rosettes would shrink to a point
constexpr double kTaper = 1.15; // above 1 the upper layers narrow faster: a domed top
constexpr double kBaseHalfWidth = 4.4;
constexpr double kBaseHalfHeight = 6.8; // taller than wide, as the screen is
constexpr int kPetals = 6;
constexpr double kNotch = 0.4; // how far the rim dips between two petals, as a share of the radius

// Layers sit on grids shifted by half a tile, in turn along x and along z, so that every tile
// rests across two or four tiles below.
constexpr std::array<std::array<double, 2>, 4> kGridShift{{{0.0, 0.0}, {0.5, 0.0}, {0.5, 0.5}, {0.0, 0.5}}};

bool InRosette(double u, double v, double turn) {
    const double angle = std::atan2(v, u) - turn;
    const double rim = 1.0 - kNotch * (1.0 - std::abs(std::cos(kPetals * angle / 2.0)));
    return std::hypot(u, v) <= rim;
}

} // namespace

std::vector<Spot> FlowerHeap() {
    std::vector<Spot> heap;
    for (int layer = 0; layer < kFlowerLayers; ++layer) {
        const double scale = std::pow(1.0 - layer / kApex, kTaper);
        const double turn = std::numbers::pi / 2.0 + (layer % 2) * std::numbers::pi / kPetals;
        const auto [shiftX, shiftZ] = kGridShift[layer % kGridShift.size()];
        for (int row = 8; row >= -8; --row) {
            const double z = kScreenMiddleZ + row + shiftZ;
            if (z < kScreenBottom || z > kScreenTop) continue;
            for (int column = -5; column <= 5; ++column) {
                const double x = column + shiftX;
                if (std::abs(x) > kScreenHalfWidth) continue;
                const double u = x / (kBaseHalfWidth * scale);
                const double v = (z - kScreenMiddleZ) / (kBaseHalfHeight * scale);
                if (InRosette(u, v, turn)) heap.push_back({x, z, layer});
            }
        }
    }
    return heap;
}

} // namespace maps
