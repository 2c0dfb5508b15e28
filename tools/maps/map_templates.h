#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "heap_rules.h"

namespace maps {

// "Map/Item": one tile with its renderer and the collider that taps hit.
nlohmann::ordered_json ItemTemplate();

// A map template: `name` at the origin, a child "Box" holding one "Map/Item" per spot, in order.
nlohmann::ordered_json MapTemplate(const std::string& name, const std::vector<Spot>& heap);

} // namespace maps
