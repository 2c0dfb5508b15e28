#pragma once

#include <memory>
#include <string>

#include "engine/drawn.h"
#include "engine/resources.h"
#include "engine/scene_object.h"

namespace engine {

// Draws a named mesh ("box", "quad", ...) with a material.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    const char* kind() const override { return "MeshRenderer"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshRenderer>(*this); }

    Drawn<bool> enabled = true;
    Drawn<std::string> mesh;

    // The material as loaded, possibly shared with other renderers.
    const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
    // This renderer's own copy, made from the shared one on first use, so that changing it
    // (a colour per item) leaves every other renderer alone.
    std::shared_ptr<Material> material();
    // Uses `m` from now on and forgets the own copy.
    void SetMaterial(std::shared_ptr<Material> m);
    // What a renderer draws with: the own copy once there is one, else the shared material.
    const Material* drawnMaterial() const { return own_ ? own_.get() : shared_.get(); }

private:
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
};

} // namespace engine
