/*
 * Reads typed values out of parsed JSON, giving the caller's fallback where a key is missing or
 * its value has the wrong type, and measures the nesting of raw text. The readers share one
 * pattern: find the key, check the type, then convert, so a conversion never meets a type it
 * cannot take.
 */
#include "engine/json_util.h"

#include <climits>
#include <cmath>

namespace engine::json_util {

// One pass without recursion, so deep text costs no stack here. Brackets inside strings do not
// count. With limit 2, "[[[" returns true at the third bracket, where depth becomes 3.
bool NestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character, a quote included
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

namespace {
// All or nothing: a short array or a single element that is not a number gives the whole fallback,
// never a mix. Extra elements are ignored, so [1, 2, 3, 4] read as three gives 1, 2, 3.
template <int N>
glm::vec<N, float> VecN(const nlohmann::json& j, const char* key, glm::vec<N, float> fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < static_cast<std::size_t>(N)) return fallback;
    glm::vec<N, float> v(0.0f);
    for (int i = 0; i < N; ++i) {
        const auto& e = (*it)[static_cast<std::size_t>(i)];
        if (!e.is_number()) return fallback;
        v[i] = e.get<float>();
    }
    return v;
}
} // namespace

glm::vec2 Vec2(const nlohmann::json& j, const char* key, glm::vec2 fallback) {
    return VecN<2>(j, key, fallback);
}
glm::vec3 Vec3(const nlohmann::json& j, const char* key, glm::vec3 fallback) {
    return VecN<3>(j, key, fallback);
}
glm::vec4 Vec4(const nlohmann::json& j, const char* key, glm::vec4 fallback) {
    return VecN<4>(j, key, fallback);
}

float Float(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

int Int(const nlohmann::json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    // Past the int range a whole number would wrap around, and a fraction cannot be converted.
    if (it->is_number_integer()) return IsInt32(*it) ? it->get<int>() : fallback;
    // Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3. The range is checked while still a
    // double, because casting one outside int's range is undefined.
    const double d = std::trunc(it->get<double>());
    return d >= INT_MIN && d <= INT_MAX ? static_cast<int>(d) : fallback;
}

// Only true and false count; 0, 1 or "true" give the fallback.
bool Bool(const nlohmann::json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string String(const nlohmann::json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

nlohmann::json Array(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

} // namespace engine::json_util
