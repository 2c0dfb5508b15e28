/*
 * Turns live particles into camera-facing squares and draws them with one instanced call. Sprites
 * from each system pile up until the list is cleared, and both the damage marks and the draw read
 * that list, so gathering comes first and both need the same camera axes to agree. Colours are
 * premultiplied on the way in, and the blending state is left to the caller.
 */
#include "engine/backends/gles3/particle_batch.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/particle_system.h"

namespace engine::gles3 {
namespace {

// Corners run from -1 to 1 and are scaled by half of a_sprite.w, so with unit axes a size of 2
// gives a square 2 world units wide.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_sprite; // centre, size
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
    v_corner = a_corner;
    v_color = a_color;
    vec3 p = a_sprite.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (0.5 * a_sprite.w);
    gl_Position = u_viewProjection * vec4(p, 1.0);
}
)";

// A disc with a soft edge and a slightly brighter core.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 v_corner;
in vec4 v_color;
out vec4 o_color;
void main() {
    float d = length(v_corner);
    float a = 1.0 - smoothstep(0.55, 1.0, d);
    float core = 1.0 + 0.35 * (1.0 - smoothstep(0.0, 0.5, d));
    o_color = vec4(min(v_color.rgb * core, vec3(v_color.a)), v_color.a) * a;
}
)";

} // namespace

ParticleBatch::~ParticleBatch() {
    const GLuint buffers[2] = {quadVbo_, instanceVbo_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao_);
}

bool ParticleBatch::Init() {
    if (!program_.Build("particle", kParticleVertex, kParticleFragment)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(vao_);
    const float corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Sprite));
    glEnableVertexAttribArray(1);
    // Four floats are read starting at `position`, so the fourth is `size`; the two fields must
    // stay adjacent and in this order.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Sprite, position)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Sprite, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

void ParticleBatch::Add(const ParticleSystem& system) {
    for (const Particle& p : system.particles()) {
        // Each fades and shrinks over the last third of its life instead of blinking out.
        const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        // At life 0.83 the smoothstep is halfway, so fade is 0.5 and the sprite keeps three
        // quarters of its size. A lifetime of zero or less counts as life 1, which fades to
        // nothing and is skipped below.
        const float fade = 1.0f - glm::smoothstep(0.66f, 1.0f, life);
        glm::vec4 c = glm::clamp(p.color, glm::vec4(0.0f), glm::vec4(1.0f));
        c.w *= fade;
        if (c.w <= 0.0f || p.size <= 0.0f) continue;
        const float size = p.size * (0.5f + 0.5f * fade);
        sprites_.push_back(Sprite{p.position, size, glm::vec4(glm::vec3(c) * c.w, c.w)});
    }
}

void ParticleBatch::AddMarks(const Projector& projector, const glm::vec3& right, const glm::vec3& up,
                             std::vector<Mark>& out) const {
    for (const Sprite& s : sprites_) {
        // A whole size each way, where the shader goes half, so the marked box holds the drawn
        // square with room to spare.
        const glm::vec3 x = right * s.size, y = up * s.size;
        const glm::vec3& c = s.position;
        out.push_back(Mark{HashBytes(0, &s, sizeof s),
                           projector.Box({c - x - y, c + x - y, c - x + y, c + x + y}, 2.0f)});
    }
}

void ParticleBatch::Draw(const glm::mat4& viewProjection, const glm::vec3& right, const glm::vec3& up,
                         DrawStats& stats) {
    if (sprites_.empty()) return;
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program_.Uniform("u_right"), 1, glm::value_ptr(right));
    glUniform3fv(program_.Uniform("u_up"), 1, glm::value_ptr(up));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = sprites_.size() * sizeof(Sprite);
    capacity_ = std::max(capacity_, bytes);
    // Passing null asks for fresh storage, so the upload need not wait for a draw still reading
    // the old one. The capacity only grows: after 100 sprites, a frame of 40 still allocates room
    // for 100 and fills the first 40.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sprites_.data());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sprites_.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
}

} // namespace engine::gles3
