#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "puzzle/box_type.h"

namespace engine {
class Random;
}

// The heap's rules over plain numbers: which of a map's items make up the heap, their height
// layers, and the kinds dealt onto them. The item field on screen and any headless player
// deal through these, so a seed gives both the same heap.
namespace heap_rule {

inline constexpr int kLayers = 50;
inline constexpr float kLayerThickness = 0.4f;
inline constexpr float kCoverReach = 0.77f;

// The height layer of a world height, or -1 when it is outside the heap's range.
int LayerOf(float y);

// The map items (by position among the children of "Box") that make up a heap of `wanted`:
// the first ones that lie in the height range.
std::vector<std::size_t> PickItems(std::span<const float> heights, std::size_t wanted);

// The kinds of `items` items in order, drawn from `random`: a pool of `groups` triples (kind g
// for the first `kinds` groups, a random kind after), each item taking a random entry left.
std::vector<BoxType> DealKinds(int groups, int kinds, std::size_t items, engine::Random& random);

// One item of a dealt heap.
struct DealtItem {
    BoxType kind = BoxType::nont;
    float x = 0.0f;
    float z = 0.0f;
    int layer = -1;
};
// The heap a level deals on a map whose "Box" children lie at `positions` (world positions).
std::vector<DealtItem> Deal(std::span<const glm::vec3> positions, int groups, int kinds,
                            engine::Random& random);

// One item as the find and clear skills see it.
struct SkillItem {
    BoxType kind = BoxType::nont;
    int layer = -1;      // outside 0 to kLayers - 1 find passes the item over
    bool active = false; // still in the heap
};

// The items find takes, as indices into `items`: the first `count` active items of `kind`,
// highest layer first, in the given order within a layer, covered or not. Each one counts,
// whether the bar has room for it or not.
std::vector<int> FindItems(std::span<const SkillItem> items, BoxType kind, int count);

// The items clear takes, as indices in the given order: each entry of `list` takes one active
// item of its kind, the first in the given order, whatever its layer.
std::vector<int> ClearItems(std::span<const SkillItem> items, std::vector<BoxType> list);

} // namespace heap_rule
