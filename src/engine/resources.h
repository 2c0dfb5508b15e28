#pragma once

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/drawn.h"

namespace engine {

class SceneObject;
class Transform;
class Component;

// Something loaded by resource path and shared through the cache.
class Resource {
public:
    virtual ~Resource() = default;
    std::string path; // resource path, e.g. "Panel/PanelMain"
    std::filesystem::path file;
};

// An object tree described in JSON, instantiated into live copies.
class Template : public Resource {
public:
    Template();
    ~Template() override;
    const nlohmann::json& tree() const { return *tree_; }
    nlohmann::json& tree() { return *tree_; }

private:
    std::unique_ptr<nlohmann::json> tree_;
};

// A picture. Headless code only needs its size; the renderer reads the pixels from the file.
class Texture : public Resource {
public:
    int width = 0;
    int height = 0;
};

// A sound. Its length lets a silent back end know when a source has finished.
class AudioClip : public Resource {
public:
    double length = 0.0; // seconds
    int channels = 0;
    int frequency = 0;
};

// Colour and picture of a surface. Renderers hold their own copy once it is changed.
class Material : public Resource {
public:
    std::string name;
    Drawn<glm::vec4> color{glm::vec4(1.0f)};
    Drawn<std::shared_ptr<Texture>> texture;
    std::map<std::string, glm::vec4> colors; // named colour properties other than "_Color"

    void SetColor(const std::string& property, const glm::vec4& c);
    glm::vec4 GetColor(const std::string& property) const;
};

// Builds components by the type names written in templates.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& type, Factory f);
    static std::unique_ptr<Component> Create(const std::string& type);
    static bool Has(const std::string& type);
};

// Loads resources by path from the asset folder and keeps them while anything holds them.
class Resources {
public:
    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::shared_ptr<Resource> Load(const std::string& path);
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path));
    }
    // Drops cached resources that nothing else holds.
    std::size_t UnloadUnused();
    std::size_t cachedCount() const { return cache_.size(); }

    // Builds a live copy of a template under `parent` (nullptr: a new scene root).
    SceneObject* Instantiate(const Template& t, const glm::vec3& pos, const glm::quat& rot,
                             Transform* parent);
    SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);
    // Builds a copy of a live object.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent);

    // Builds the objects of a template tree without placing them; for scene files too.
    std::unique_ptr<SceneObject> Build(const nlohmann::json& tree, bool rectDefault, std::string* error);

private:
    std::shared_ptr<Resource> LoadFresh(const std::string& path);

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<Resource>> cache_;
};

} // namespace engine
