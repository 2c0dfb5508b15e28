#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
}

// What the control protocol's "state" command reports of a running game: the clocks, the
// game state and level, the heap item by item in the item field's order, the slot bar, the
// clear meter, the wallet and the open panels. Item paths are ones "tap" takes back.
nlohmann::json GameStateReport(engine::Engine& eng);

// FNV-1a 64 of the report's JSON text, in 16 hex digits: one line that tells two runs' ends apart.
std::string StateDigest(engine::Engine& eng);
