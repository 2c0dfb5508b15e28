#pragma once

#include <string>
#include <string_view>

namespace engine {
class SceneObject;
class World;
} // namespace engine

// Paths by which the control protocol names scene objects: child names joined by '/'. A name
// shared by siblings reaches the first of them; the later ones are written with their place
// among the namesakes, counted from 0, as "item[1]", so every object has a path of its own.
std::string ScenePath(const engine::World& world, const engine::SceneObject& o);
// The object at such a path; a plain name that exists wins over its "[k]" reading.
engine::SceneObject* FindByScenePath(const engine::World& world, std::string_view path);
