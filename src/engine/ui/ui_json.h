#pragma once

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "engine/resources.h"

namespace engine::ui_json {

// Reads an enum written by name ("Filled") or by its number; anything else keeps the fallback.
template <class E>
E Enum(const nlohmann::json& j, const char* key, std::initializer_list<std::pair<std::string_view, E>> names,
       E fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    for (const auto& [name, value] : names) {
        if (it->is_string() && it->template get<std::string>() == name) return value;
        if (it->is_number_integer() && it->template get<int>() == static_cast<int>(value)) return value;
    }
    return fallback;
}

// Loads the texture named under `key`; an empty name clears it, a missing file is logged.
std::shared_ptr<Texture> TextureAt(const nlohmann::json& j, const char* key,
                                   std::shared_ptr<Texture> fallback);

} // namespace engine::ui_json
