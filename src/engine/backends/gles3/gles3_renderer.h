#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>

#include "engine/backends/renderer.h"
#include "engine/draw_list.h"

namespace engine::gles3 {

class TextureCache;
class TextCache;
class TileBatch;
class PlaneBatch;
class ParticleBatch;
class UiBatch;
class Backdrop;

struct RendererOptions {
    std::string fontFile; // empty: found through fontconfig
    int fontIndex = 0;
};

// OpenGL ES 3.0: the scene through the main camera (backdrop, tiles, flat meshes, shadows,
// particles), then the UI canvases. Needs a current ES 3 context for its whole life.
class Gles3Renderer : public Renderer {
public:
    // Null, with the reason in `error`, when the context cannot run its shaders.
    static std::unique_ptr<Gles3Renderer> Create(const RendererOptions& options, std::string* error);
    ~Gles3Renderer() override;

    const char* name() const override { return "gles3"; }
    bool Draw(Engine& engine, const RenderTarget& target, bool force) override;
    bool ReadPixels(const Viewport& viewport, std::vector<std::uint8_t>& rgba) override;
    int drawCalls() const override { return drawCalls_; }

private:
    Gles3Renderer();
    void CollectScene(const glm::mat4& view, bool orthographic);

    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<TileBatch> tiles_;
    std::unique_ptr<PlaneBatch> planes_;
    std::unique_ptr<ParticleBatch> particles_;
    std::unique_ptr<UiBatch> ui_;
    std::unique_ptr<Backdrop> backdrop_;
    unsigned clampSampler_ = 0, repeatSampler_ = 0;
    DrawList list_;
    // What was last drawn: the scene's change count and the target, to skip a frame at once
    // when neither moved.
    std::uint64_t drawnContent_ = 0;
    RenderTarget drawnTarget_;
    std::string signature_, lastSignature_;
    std::set<std::string> unknownMeshes_;
    int drawCalls_ = 0;
};

} // namespace engine::gles3
