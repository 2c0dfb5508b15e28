#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace engine::json_util {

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
