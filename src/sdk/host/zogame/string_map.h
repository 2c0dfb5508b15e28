#pragma once

#include <map>
#include <string>

// The library's string map behind the C handle zogame_cmap.
struct zogame_cmap {
    std::map<std::string, std::string> values;
};
