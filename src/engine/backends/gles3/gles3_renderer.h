#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>

#include "engine/backends/gles3/damage.h"
#include "engine/backends/gles3/tile_batch.h"
#include "engine/backends/renderer.h"
#include "engine/draw_list.h"

namespace engine::gles3 {

class TextureCache;
class TextCache;
class PlaneBatch;
class ParticleBatch;
class UiBatch;
class Backdrop;
class ImageDecoder;
class TextRasteriser;

// What the renderer needs of the platform besides a context: how pictures are read and how
// texts are drawn.
struct RendererOptions {
    std::shared_ptr<ImageDecoder> images;
    std::shared_ptr<TextRasteriser> text;
};

// OpenGL ES 3.0: the scene through the main camera (backdrop, tiles, flat meshes, shadows,
// particles), then the UI canvases. Needs a current ES 3 context for its whole life.
class Gles3Renderer : public Renderer {
public:
    // Null, with the reason in `error`, when the context cannot run its shaders.
    static std::unique_ptr<Gles3Renderer> Create(const RendererOptions& options, std::string* error);
    ~Gles3Renderer() override;

    const char* name() const override { return "gles3"; }
    bool Draw(Engine& engine, const RenderTarget& target, Redraw redraw) override;
    bool ReadPixels(const Viewport& viewport, std::vector<std::uint8_t>& rgba) override;
    int drawCalls() const override { return drawCalls_; }
    long long wholeFrames() const override { return wholeFrames_; }
    long long partialFrames() const override { return partialFrames_; }

private:
    // What the camera gives the frame.
    struct Scene {
        glm::mat4 view{1.0f};
        TileBatch::Lighting light{glm::mat4(1.0f), {}, {}, {}};
        glm::vec3 sky{};
        glm::vec3 right{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    };
    Gles3Renderer();
    void CollectScene(const glm::mat4& view, bool orthographic);
    // Everything, drawn into `box` of the viewport alone.
    void DrawBox(const Scene& scene, bool hasCamera, const Viewport& vp, const PixelBox& box,
                 DrawStats& stats);

    std::shared_ptr<ImageDecoder> images_; // before the caches that use them
    std::shared_ptr<TextRasteriser> fonts_;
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
    // when neither moved; what all of it depended on, and each thing drawn, to redraw only
    // where something changed.
    std::uint64_t drawnContent_ = 0;
    RenderTarget drawnTarget_;
    std::uint64_t drawnWhole_ = 0;
    std::vector<Mark> marks_, drawnMarks_;
    std::set<std::string> unknownMeshes_;
    int drawCalls_ = 0;
    long long wholeFrames_ = 0, partialFrames_ = 0;
};

} // namespace engine::gles3
