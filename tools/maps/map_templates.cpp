#include "map_templates.h"

namespace maps {

namespace {
// Taps cast rays against this layer only.
constexpr int kItemColliderLayer = 8;
} // namespace

nlohmann::ordered_json ItemTemplate() {
    using nlohmann::ordered_json;
    // A tap hits the collider and takes its parent as the item, so the collider sits right under
    // the item, scaled like the tile so that it is exactly the tile.
    ordered_json collider = {
        {"name", "collider"},
        {"layer", kItemColliderLayer},
        {"scale", {0.95, 0.35, 0.95}},
        {"components", ordered_json::array({{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}})}};
    // The game swaps the material for the kind it deals onto the item.
    ordered_json tile = {
        {"name", "box:box_0"},
        {"scale", {0.95, 0.35, 0.95}},
        {"components",
         ordered_json::array({{{"type", "MeshRenderer"}, {"mesh", "box"}, {"material", "Materials/A1"}}})}};
    return {{"name", "item"}, {"children", ordered_json::array({tile, collider})}};
}

nlohmann::ordered_json MapTemplate(const std::string& name, const std::vector<Spot>& heap) {
    using nlohmann::ordered_json;
    ordered_json items = ordered_json::array();
    for (std::size_t i = 0; i < heap.size(); ++i) {
        const Spot& s = heap[i];
        items.push_back({{"template", "Map/Item"},
                         {"name", "item" + std::to_string(i)},
                         {"pos", {s.x, HeightOf(s.layer), s.z}}});
    }
    ordered_json box = {{"name", "Box"}, {"children", std::move(items)}};
    return {{"name", name}, {"children", ordered_json::array({std::move(box)})}};
}

} // namespace maps
