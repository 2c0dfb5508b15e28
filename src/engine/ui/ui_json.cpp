/*
 * Resolves a texture named in JSON, telling apart a key that is absent or not a string, which
 * keeps the fallback, from an empty name, which clears the texture.
 */
#include "engine/ui/ui_json.h"

#include "engine/engine.h"
#include "engine/json_util.h"

namespace engine::ui_json {

std::shared_ptr<Texture> TextureAt(const nlohmann::json& j, const char* key,
                                   std::shared_ptr<Texture> fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return fallback;
    const std::string path = it->get<std::string>();
    if (path.empty()) return nullptr;
    auto texture = resources().Load<Texture>(path);
    if (!texture) log().Warning("texture " + path + " is missing");
    // After a failed load the result is null, not the fallback.
    return texture;
}

} // namespace engine::ui_json
