/*
 * Draws flat, possibly translucent squares from far to near, with one instanced call per stretch
 * of neighbours sharing shape and texture. Squares are first collected as pending, then sorted and
 * split into runs, and drawing reads only those prepared runs, so anything added but not prepared
 * stays invisible. Preparing appends to the runs, so it belongs once after each clear. Damage
 * marks come from the pending list instead, and follow draw order only once it has been sorted.
 */
#include "engine/backends/gles3/plane_batch.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gles3 {
namespace {

// v_half holds half the sides in world units, taken from the lengths of the model's X and Z
// columns, so a frame's border is not stretched with the panel. A 4 by 1 panel has halves 2 and
// 0.5, which gives a corner radius of 0.175 and a border of 0.08. The matrix takes locations 2 to
// 5, which is why the colour sits at 6.
const char* kPlaneVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 2) in mat4 a_model;
layout(location = 6) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_local;
out vec2 v_uv;
flat out vec2 v_half;
flat out vec4 v_color;
void main() {
    v_half = 0.5 * vec2(length(a_model[0].xyz), length(a_model[2].xyz));
    v_local = a_corner * 2.0 * v_half;
    v_uv = vec2(a_corner.x + 0.5, 0.5 - a_corner.y);
    v_color = a_color;
    gl_Position = u_viewProjection * a_model * vec4(a_corner.x, 0.0, a_corner.y, 1.0);
}
)";

// Frames are a rounded box with a border, antialiased by the distance field's own slope.
const char* kPlaneFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
uniform int u_frame;
in vec2 v_local;
in vec2 v_uv;
flat in vec2 v_half;
flat in vec4 v_color;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color;
    if (u_frame == 1) {
        float side = min(v_half.x, v_half.y);
        float radius = min(side * 0.35, 0.45);
        float border = min(side * 0.16, 0.14);
        vec2 d = abs(v_local) - (v_half - radius);
        float dist = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - radius;
        float aa = max(fwidth(dist), 1e-4);
        float inside = 1.0 - smoothstep(-aa, aa, dist);
        float rim = smoothstep(-border - aa, -border + aa, dist);
        // A touch lighter towards the top, as if lit from above the screen.
        float shade = mix(0.94, 1.04, clamp(v_local.y / max(v_half.y, 1e-4) * 0.5 + 0.5, 0.0, 1.0));
        c = vec4(c.rgb * mix(shade, 0.68, rim), c.w) * inside;
    }
    o_color = c;
}
)";

} // namespace

PlaneBatch::~PlaneBatch() {
    const GLuint buffers[2] = {quadVbo_, instanceVbo_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao_);
}

bool PlaneBatch::Init() {
    if (!program_.Build("plane", kPlaneVertex, kPlaneFragment)) return false;
    program_.Use();
    // A uniform keeps its value in the program, so setting the texture unit once is enough; Draw
    // binds to unit 0 to match.
    glUniform1i(program_.Uniform("u_texture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(vao_);
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Only the enabling and the per-instance step are fixed here; the pointers depend on where a
    // run starts, so Draw sets them.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribDivisor(6, 1);
    glBindVertexArray(0);
    return true;
}

void PlaneBatch::Clear() {
    pending_.clear();
    instances_.clear();
    runs_.clear();
}

void PlaneBatch::Add(Shape shape, GLuint texture, const glm::mat4& model, const glm::vec4& color,
                     float depth) {
    if (color.w <= 0.0f) return;
    const glm::vec4 c = glm::clamp(color, glm::vec4(0.0f), glm::vec4(1.0f));
    pending_.push_back(Pending{shape, texture, depth, Instance{model, glm::vec4(glm::vec3(c) * c.w, c.w)}});
}

void PlaneBatch::Prepare() {
    // Blending needs the farthest first. The stable sort keeps squares of equal depth in the order
    // they were added, so overlapping ones do not swap from frame to frame.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.depth > b.depth; });
    for (const Pending& p : pending_) {
        // Only direct neighbours merge, since joining distant ones would break the depth order:
        // textures A, A, B, A of one shape give three runs, starting at 0, 2 and 3.
        if (runs_.empty() || runs_.back().shape != p.shape || runs_.back().texture != p.texture)
            runs_.push_back(Run{p.shape, p.texture, static_cast<GLsizei>(instances_.size()), 0});
        ++runs_.back().count;
        instances_.push_back(p.instance);
    }
}

void PlaneBatch::AddMarks(const Projector& projector, std::vector<Mark>& out) const {
    for (const Pending& p : pending_) {
        // Depth stays out of the hash, as it only decides the order and not how the square itself
        // looks.
        std::uint64_t look = Hash(0, p.shape);
        look = Hash(look, p.texture);
        look = HashBytes(look, &p.instance, sizeof p.instance);
        const glm::mat4& m = p.instance.model;
        // Same corners and flat local Y as the vertex shader, so the box follows the square as
        // drawn.
        const auto at = [&m](float x, float z) { return glm::vec3(m * glm::vec4(x, 0.0f, z, 1.0f)); };
        out.push_back(Mark{
            look, projector.Box({at(-0.5f, -0.5f), at(0.5f, -0.5f), at(-0.5f, 0.5f), at(0.5f, 0.5f)}, 2.0f)});
    }
}

void PlaneBatch::Draw(const glm::mat4& viewProjection, GLuint sampler, DrawStats& stats) {
    if (instances_.empty()) return;
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    const GLint frame = program_.Uniform("u_frame");
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                 instances_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (const Run& r : runs_) {
        // ES 3.0 has no draw call that takes a first instance, so the pointers are moved instead.
        // With 80-byte instances, a run whose first is 3 starts at byte 240, and its second matrix
        // column at 256.
        const std::size_t start = static_cast<std::size_t>(r.first) * sizeof(Instance);
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(
                2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(start + offsetof(Instance, model) + column * sizeof(glm::vec4)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(start + offsetof(Instance, color)));
        glUniform1i(frame, r.shape == Shape::Frame ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, r.count);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

} // namespace engine::gles3
