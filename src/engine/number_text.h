#pragma once

#include <string>

namespace engine {

// `v` with one decimal, rounded as printf's "%.1f" rounds, always with a point: "0.0", "12.5".
std::string OneDecimal(float v);

} // namespace engine
