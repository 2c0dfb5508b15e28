#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class SceneObject;
class World;
} // namespace engine

// Paths by which the control protocol names scene objects: child names joined by '/'. A name
// shared by siblings reaches the first of them; the later ones are written with their place
// among the namesakes, counted from 0, as "item[1]", so every object has a path of its own.
std::string ScenePath(const engine::World& world, const engine::SceneObject& o);
// The same paths for many objects of one unchanged scene, each parent's children numbered once:
// naming every item of a heap one by one counts its siblings again for each.
class ScenePaths {
public:
    explicit ScenePaths(const engine::World& world) : world_(world) {}
    const std::string& Of(const engine::SceneObject& o);

private:
    void NameChildrenOf(const engine::SceneObject* parent);

    const engine::World& world_;
    std::unordered_map<const engine::SceneObject*, std::string> paths_;
};

// The object at such a path; a plain name that exists wins over its "[k]" reading.
engine::SceneObject* FindByScenePath(const engine::World& world, std::string_view path);
