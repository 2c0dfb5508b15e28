#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace monkey {

// What a finger can press in the UI now, found in the scene tree rather than listed, so a new
// button is pressed too: every button that is active and interactable and every text field
// that takes input, under any root (the panels' canvas, the device SDK's screens), by the
// path a click takes.
std::vector<std::string> LiveTargets(const engine::World& world);

} // namespace monkey
