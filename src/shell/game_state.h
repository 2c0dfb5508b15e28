#pragma once

#include <cstdint>

// Whether a level is being played: taps on items count only in Runtime.
enum class GameState : std::int32_t { Stop = 0, Runtime = 1 };
