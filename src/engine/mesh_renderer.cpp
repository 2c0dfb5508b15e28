#include "engine/mesh_renderer.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/json_util.h"

namespace engine {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), enabled(other.enabled), mesh(other.mesh), shared_(other.shared_),
      // A copy of an object must not share the original's own material, or a colour set on
      // one would show on both.
      own_(other.own_ ? std::make_shared<Material>(*other.own_) : nullptr) {}

void MeshRenderer::Configure(const nlohmann::json& j, const PathResolver&) {
    enabled = json_util::Bool(j, "enabled", enabled);
    mesh = json_util::String(j, "mesh", mesh);
    if (std::string path = json_util::String(j, "material"); !path.empty()) {
        auto m = resources().Load<Material>(path);
        if (!m) log().Warning("material " + path + " is missing");
        SetMaterial(std::move(m));
    }
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (!own_) own_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    return own_;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    own_.reset();
    SceneChanges::Content();
}

} // namespace engine
