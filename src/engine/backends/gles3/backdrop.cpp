#include "engine/backends/gles3/backdrop.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine::gles3 {
namespace {

// One triangle that covers the screen, made from the vertex index alone.
const char* kBackdropVertex = R"(#version 300 es
out float v_height;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_height = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Eased, so the middle of the screen stays close to the base colour.
const char* kBackdropFragment = R"(#version 300 es
precision mediump float;
uniform vec3 u_top;
uniform vec3 u_bottom;
in float v_height;
out vec4 o_color;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(v_height, 0.0, 1.0));
    o_color = vec4(mix(u_bottom, u_top, t), 1.0);
}
)";

} // namespace

Backdrop::~Backdrop() {
    glDeleteVertexArrays(1, &vao_);
}

bool Backdrop::Init() {
    if (!program_.Build("backdrop", kBackdropVertex, kBackdropFragment)) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

void Backdrop::Draw(const glm::vec3& top, const glm::vec3& bottom, DrawStats& stats) {
    program_.Use();
    glUniform3fv(program_.Uniform("u_top"), 1, glm::value_ptr(top));
    glUniform3fv(program_.Uniform("u_bottom"), 1, glm::value_ptr(bottom));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glBindVertexArray(0);
}

} // namespace engine::gles3
