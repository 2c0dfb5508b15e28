#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::json_util {

// Copying, comparing or writing a value recurses once per level of nesting, so text nested
// far deeper than any file of the game (a dozen levels) would run out of stack there.
inline constexpr int kMaxDepth = 256;

// Whether valid JSON text nests arrays and objects more than `limit` levels deep.
bool NestsDeeperThan(std::string_view text, int limit);

// The JSON value of `text`, or a discarded value, with the reason in `why`, when the text is
// not JSON or nests deeper than kMaxDepth.
template <class Json = nlohmann::json>
Json Parse(const std::string& text, std::string* why = nullptr) {
    if (NestsDeeperThan(text, kMaxDepth)) {
        if (why) *why = "nests arrays and objects more than " + std::to_string(kMaxDepth) + " levels deep";
        return Json(nlohmann::json::value_t::discarded);
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() && why) *why = "is not valid JSON";
    return j;
}

// Whether `v` is a whole number that an int32 holds. One past that range would read wrapped
// around, so it counts as another type.
template <class Json>
bool IsInt32(const Json& v) {
    if (v.is_number_unsigned())
        return v.template get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (!v.is_number_integer()) return false;
    const auto n = v.template get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

// Reads [x, y, z] style arrays; a missing or malformed value (a whole number out of the int
// range too) keeps the fallback.
glm::vec2 Vec2(const nlohmann::json& j, const char* key, glm::vec2 fallback);
glm::vec3 Vec3(const nlohmann::json& j, const char* key, glm::vec3 fallback);
glm::vec4 Vec4(const nlohmann::json& j, const char* key, glm::vec4 fallback);
float Float(const nlohmann::json& j, const char* key, float fallback);
int Int(const nlohmann::json& j, const char* key, int fallback);
bool Bool(const nlohmann::json& j, const char* key, bool fallback);
std::string String(const nlohmann::json& j, const char* key, const std::string& fallback = "");
nlohmann::json Array(const glm::vec3& v);

} // namespace engine::json_util
