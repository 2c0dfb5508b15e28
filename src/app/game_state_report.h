#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

// What the control protocol's "state" command reports of a running game: the clocks, the
// game state and level, the heap item by item in the item field's order, the slot bar, the
// clear meter, the wallet and the open panels. Item paths are ones "tap" takes back.
nlohmann::json GameStateReport(engine::Engine& eng);
