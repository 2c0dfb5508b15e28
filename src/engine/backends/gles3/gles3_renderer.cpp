#include "engine/backends/gles3/gles3_renderer.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cstring>

#include "engine/backends/gles3/backdrop.h"
#include "engine/backends/gles3/particle_batch.h"
#include "engine/backends/gles3/plane_batch.h"
#include "engine/backends/gles3/text_cache.h"
#include "engine/backends/gles3/texture_cache.h"
#include "engine/backends/gles3/tile_batch.h"
#include "engine/backends/gles3/ui_batch.h"
#include "engine/backends/gles3/ui_painter.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "engine/particle_system.h"
#include "engine/scene_changes.h"

namespace engine::gles3 {
namespace {

// The bars beside a viewport that does not fill the window: dark and quiet.
constexpr float kLetterbox[3] = {0.13f, 0.16f, 0.21f};
// The sky when the scene has no camera to give one.
constexpr glm::vec3 kDefaultSky(0.58f, 0.78f, 0.93f);

GLuint MakeSampler(GLint wrap) {
    GLuint s = 0;
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    return s;
}

} // namespace

Gles3Renderer::Gles3Renderer() = default;

Gles3Renderer::~Gles3Renderer() {
    // The batches and caches free their GL objects while the context is still current.
    const GLuint samplers[2] = {clampSampler_, repeatSampler_};
    glDeleteSamplers(2, samplers);
}

std::unique_ptr<Gles3Renderer> Gles3Renderer::Create(const RendererOptions& options, std::string* error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        if (error)
            *error = std::string("an OpenGL ES 3 context is needed, not ") + (version ? version : "none");
        return nullptr;
    }
    std::unique_ptr<Gles3Renderer> r(new Gles3Renderer());
    if (!options.images || !options.text) {
        if (error) *error = "no picture decoder or text rasteriser was given";
        return nullptr;
    }
    r->images_ = options.images;
    r->fonts_ = options.text;
    r->textures_ = std::make_unique<TextureCache>(*r->images_);
    r->texts_ = std::make_unique<TextCache>(*r->fonts_);
    r->tiles_ = std::make_unique<TileBatch>();
    r->planes_ = std::make_unique<PlaneBatch>();
    r->particles_ = std::make_unique<ParticleBatch>();
    r->ui_ = std::make_unique<UiBatch>();
    r->backdrop_ = std::make_unique<Backdrop>();
    if (!r->tiles_->Init() || !r->planes_->Init() || !r->particles_->Init() || !r->ui_->Init() ||
        !r->backdrop_->Init()) {
        if (error) *error = "the shaders could not be built (see the log)";
        return nullptr;
    }
    r->clampSampler_ = MakeSampler(GL_CLAMP_TO_EDGE);
    r->repeatSampler_ = MakeSampler(GL_REPEAT);
    return r;
}

void Gles3Renderer::CollectScene(const glm::mat4& view, bool orthographic) {
    // The world direction back towards the camera: the view's third row.
    const glm::vec3 back = glm::normalize(glm::vec3(view[0][2], view[1][2], view[2][2]));
    for (const MeshRenderer* mr : list_.meshes()) {
        if (!mr->enabled || mr->mesh->empty()) continue;
        const Material* m = mr->drawnMaterial();
        const glm::vec4 color = m ? *m->color : glm::vec4(1.0f);
        const GLuint texture = textures_->Get(m ? m->texture.get() : nullptr);
        const glm::mat4 model = mr->transform()->localToWorld();
        const float depth = -(view * model[3]).z;
        const std::string& mesh = mr->mesh;
        if (mesh == "box") {
            const bool flat = orthographic && glm::dot(glm::normalize(glm::vec3(model[1])), back) > 0.9999f;
            tiles_->Add(texture, textures_->Size(texture), model, color, depth, flat);
        } else if (mesh == "quad")
            planes_->Add(PlaneBatch::Shape::Quad, texture, model, color, depth);
        else if (mesh == "frame")
            planes_->Add(PlaneBatch::Shape::Frame, texture, model, color, depth);
        else if (unknownMeshes_.insert(mesh).second)
            log().Warning("mesh \"" + mesh + "\" is not one the renderer knows (box, quad, frame)");
    }
    for (const ParticleSystem* ps : list_.particles())
        if (ps->enabled()) particles_->Add(*ps);
}

bool Gles3Renderer::Draw(Engine& engine, const RenderTarget& target, Redraw redraw) {
    // Nothing drawn changed since the last frame drawn here: the picture on screen is right,
    // and finding that out cost two comparisons.
    const bool sameTarget = target == drawnTarget_;
    if (redraw == Redraw::IfChanged && SceneChanges::content() == drawnContent_ && sameTarget) return false;
    drawnContent_ = SceneChanges::content();
    drawnTarget_ = target;
    list_.Refresh(engine.world());

    const std::int64_t frame = engine.time().frameCount;
    tiles_->Clear();
    planes_->Clear();
    particles_->Clear();
    ui_->Clear();

    const Camera* camera = Camera::main();
    Scene scene;
    scene.sky = kDefaultSky;
    if (camera) {
        scene.view = camera->viewMatrix();
        scene.light.viewProjection = camera->projectionMatrix() * scene.view;
        scene.sky = glm::vec3(*camera->clearColor);
        // The camera's axes in the world; the view matrix mirrors z, so its third column
        // points back at the camera.
        const glm::mat4 pose = glm::inverse(scene.view);
        scene.right = glm::normalize(glm::vec3(pose[0]));
        scene.up = glm::normalize(glm::vec3(pose[1]));
        const glm::vec3 back = glm::normalize(glm::vec3(pose[2]));
        scene.light.towardCamera = back;
        // From above, a little up and left on the screen; shadows fall down and right.
        scene.light.towardLight = glm::normalize(back + scene.up * 0.55f - scene.right * 0.45f);
        scene.light.shadowOffset = scene.right * 0.11f - scene.up * 0.16f;
        CollectScene(scene.view, camera->orthographic);
    }
    tiles_->Prepare();
    planes_->Prepare();
    UiPainter(*ui_, *textures_, *texts_).Paint(list_, frame);
    texts_->Sweep(frame);

    // What every pixel depends on; then each thing drawn, and where.
    const Viewport& vp = target.viewport;
    std::uint64_t whole = Hash(0, camera != nullptr);
    whole = Hash(whole, scene.view);
    whole = Hash(whole, scene.light.viewProjection);
    whole = Hash(whole, scene.sky);
    // Uploads need not be in it: a mark names its texture, and a name stands for one
    // picture. Pictures are never freed, and a text's texture goes only frames after the
    // last one that drew it, so a name taken again is in no mark of the frame before.
    marks_.clear();
    if (camera) {
        const Projector projector(scene.light.viewProjection, glm::ivec2(vp.width, vp.height));
        tiles_->AddMarks(scene.light, projector, marks_);
        planes_->AddMarks(projector, marks_);
        particles_->AddMarks(projector, scene.right, scene.up, marks_);
    }
    ui_->AddMarks(marks_);
    std::vector<PixelBox> boxes = ChangedBoxes(drawnMarks_, marks_);
    std::swap(marks_, drawnMarks_);
    const bool sameScene = sameTarget && whole == drawnWhole_;
    drawnWhole_ = whole;
    if (redraw == Redraw::IfChanged && sameScene && boxes.empty()) return false;

    const PixelBox all{0, 0, vp.width, vp.height};
    bool everything = redraw == Redraw::Whole || !target.keepsPicture || !sameScene;
    if (!everything) {
        for (PixelBox& b : boxes)
            b = b.Intersect(all);
        boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.empty(); }),
                    boxes.end());
        if (boxes.empty()) return true; // the surface already shows this very picture
        // Each box costs every draw call again; a frame mostly changed is drawn whole.
        boxes = Coalesce(std::move(boxes), 3);
        long long area = 0;
        for (const PixelBox& b : boxes)
            area += b.area();
        everything = area * 10 > all.area() * 6;
    }

    DrawStats stats;
    tiles_->Upload();
    if (everything) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, target.width, target.height);
        glClearColor(kLetterbox[0], kLetterbox[1], kLetterbox[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        boxes.assign(1, all);
        ++wholeFrames_;
    } else
        ++partialFrames_;
    for (const PixelBox& b : boxes)
        DrawBox(scene, camera != nullptr, vp, b, stats);
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);
    drawCalls_ = stats.drawCalls;
    return true;
}

void Gles3Renderer::DrawBox(const Scene& scene, bool hasCamera, const Viewport& vp, const PixelBox& box,
                            DrawStats& stats) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x + box.x0, vp.y + box.y0, box.x1 - box.x0, box.y1 - box.y0);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const glm::vec3 skyTop = glm::mix(scene.sky, glm::vec3(1.0f), 0.32f), skyBottom = scene.sky * 0.84f;
    if (!hasCamera) backdrop_->Draw(skyTop, skyBottom, stats);

    if (hasCamera) {
        const TileBatch::Lighting& light = scene.light;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        tiles_->DrawOpaque(light, clampSampler_, stats);
        glDisable(GL_CULL_FACE);
        // The backdrop lies at the far plane, after the solid tiles: the pixels they hide
        // are never painted.
        glDepthMask(GL_FALSE);
        backdrop_->Draw(skyTop, skyBottom, stats);
        glDepthMask(GL_TRUE);

        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // everything is premultiplied
        planes_->Draw(light.viewProjection, clampSampler_, stats);
        tiles_->DrawFlat(light, clampSampler_, stats);
        glDepthMask(GL_FALSE);
        tiles_->DrawShadows(light, stats);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        tiles_->DrawTranslucent(light, clampSampler_, stats);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        particles_->Draw(light.viewProjection, scene.right, scene.up, stats);
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui_->Draw(vp.width, vp.height, clampSampler_, repeatSampler_, stats);
}

bool Gles3Renderer::ReadPixels(const Viewport& vp, std::vector<std::uint8_t>& rgba) {
    if (vp.width <= 0 || vp.height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(vp.width) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(vp.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(vp.x, vp.y, vp.width, vp.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows run bottom up; pictures run top down.
    rgba.resize(raw.size());
    for (int y = 0; y < vp.height; ++y)
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    raw.data() + static_cast<std::size_t>(vp.height - 1 - y) * row, row);
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

} // namespace engine::gles3
