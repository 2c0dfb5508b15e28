/*
 * Turns a map's item positions into a heap of kinds and layers, and chooses which items the find
 * and clear skills take. Deal runs the first part: heights are filtered by layer, the first usable
 * ones are kept, and kinds are dealt onto them in that order. No state is held between calls
 * except in the random generator passed in, so changing the number or order of draws changes the
 * heap a seed gives.
 */
#include "puzzle/heap_rule.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "puzzle/kind_pool.h"

namespace heap_rule {

int LayerOf(float y) {
    // Single precision on purpose: the layer boundaries must fall where the maps expect them.
    const float cut = std::floor(y * 10.0f) / 10.0f;
    // The height is cut down to tenths first: 1.57 becomes 1.5, and 1.5 / 0.4 = 3.75 gives layer
    // 3.
    const float layer = std::floor(cut / kLayerThickness);
    // The negated test also turns away NaN, and checking before the cast keeps out values an int
    // cannot hold.
    if (!(layer >= 0.0f) || layer >= static_cast<float>(kLayers)) return -1;
    return static_cast<int>(layer);
}

std::vector<std::size_t> PickItems(std::span<const float> heights, std::size_t wanted) {
    std::vector<std::size_t> picked;
    for (std::size_t i = 0; i < heights.size() && picked.size() < wanted; ++i)
        if (LayerOf(heights[i]) >= 0) picked.push_back(i);
    return picked;
}

std::vector<BoxType> DealKinds(int groups, int kinds, std::size_t items, engine::Random& random) {
    // Every kind comes in triples, and with enough groups every kind appears at least once.
    std::vector<BoxType> pool;
    pool.reserve(static_cast<std::size_t>(groups > 0 ? groups : 0) * 3);
    for (int g = 0; g < groups; ++g) {
        // With 5 groups and 3 kinds, groups 0 to 2 get kinds 0 to 2, and groups 3 and 4 each draw
        // one.
        const int k = g < kinds ? g : random.Range(0, kinds);
        for (int r = 0; r < 3; ++r)
            pool.push_back(static_cast<BoxType>(k));
    }
    // Position j among the entries left, as erasing from the list would give: a seed deals
    // the same heap, without the list's quadratic shifting.
    KindPool left(std::move(pool));
    std::vector<BoxType> dealt;
    dealt.reserve(items);
    while (dealt.size() < items && !left.empty()) {
        const int j = random.Range(0, static_cast<int>(left.size()));
        dealt.push_back(left.Take(static_cast<std::size_t>(j)));
    }
    return dealt;
}

std::vector<DealtItem> Deal(std::span<const glm::vec3> positions, int groups, int kinds,
                            engine::Random& random) {
    std::vector<float> heights;
    heights.reserve(positions.size());
    for (const glm::vec3& p : positions)
        heights.push_back(p.y);
    const std::vector<std::size_t> picked =
        PickItems(heights, static_cast<std::size_t>(groups > 0 ? groups : 0) * 3);
    std::vector<DealtItem> heap;
    heap.reserve(picked.size());
    for (std::size_t i : picked)
        heap.push_back({BoxType::nont, positions[i].x, positions[i].z, LayerOf(positions[i].y)});
    // Returns before DealKinds, which could draw for groups beyond the kinds even with no items to
    // fill.
    if (heap.empty()) return heap;
    const std::vector<BoxType> kindsDealt = DealKinds(groups, kinds, heap.size(), random);
    // The heap holds at most groups * 3 items, the size of the pool, so no item is left as nont.
    for (std::size_t i = 0; i < kindsDealt.size(); ++i)
        heap[i].kind = kindsDealt[i];
    return heap;
}

std::vector<int> FindItems(std::span<const SkillItem> items, BoxType kind, int count) {
    std::vector<int> found;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SkillItem& item = items[i];
        if (item.active && item.kind == kind && item.layer >= 0 && item.layer < kLayers)
            found.push_back(static_cast<int>(i));
    }
    // Stable, so items of one layer keep their input order.
    std::stable_sort(found.begin(), found.end(), [items](int a, int b) {
        return items[static_cast<std::size_t>(a)].layer > items[static_cast<std::size_t>(b)].layer;
    });
    // A negative count is raised to 0 before the cast, which would otherwise make it huge.
    found.resize(std::min(found.size(), static_cast<std::size_t>(std::max(count, 0))));
    return found;
}

// The list is a copy, used up as items match: for items A1, B1, A1, A1 and a list of A1, A1,
// indices 0 and 2 are taken.
std::vector<int> ClearItems(std::span<const SkillItem> items, std::vector<BoxType> list) {
    std::vector<int> taken;
    for (std::size_t i = 0; i < items.size() && !list.empty(); ++i) {
        if (!items[i].active) continue;
        // A used entry is crossed out, not erased.
        for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
            if (*entry != items[i].kind) continue;
            *entry = BoxType::nont;
            taken.push_back(static_cast<int>(i));
            break;
        }
    }
    return taken;
}

} // namespace heap_rule
