#include "engine/backends/gles3/ui_batch.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gles3 {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

} // namespace

UiBatch::~UiBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiBatch::Init() {
    if (!program_.Build("ui", kVertex, kFragment)) return false;
    projection_ = program_.Uniform("u_projection");
    program_.Use();
    glUniform1i(program_.Uniform("u_texture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return true;
}

void UiBatch::Clear() {
    vertices_.clear();
    runs_.clear();
}

void UiBatch::Use(GLuint texture, bool repeat) {
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().repeat != repeat)
        runs_.push_back(Run{texture, repeat, static_cast<GLsizei>(vertices_.size()), 0});
}

void UiBatch::Quad(GLuint texture, bool repeat, const glm::vec2 (&c)[4], const glm::vec2 (&uv)[4],
                   const glm::vec4& color) {
    Use(texture, repeat);
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices_.push_back(UiVertex{c[i], uv[i], color});
    runs_.back().count += 6;
}

void UiBatch::Triangle(GLuint texture, bool repeat, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    Use(texture, repeat);
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    runs_.back().count += 3;
}

void UiBatch::AppendSignature(std::string& out) const {
    out.append(reinterpret_cast<const char*>(vertices_.data()), vertices_.size() * sizeof(UiVertex));
    for (const Run& r : runs_) {
        const GLuint parts[4] = {r.texture, r.repeat ? 1u : 0u, static_cast<GLuint>(r.first),
                                 static_cast<GLuint>(r.count)};
        out.append(reinterpret_cast<const char*>(parts), sizeof parts);
    }
}

void UiBatch::Draw(int width, int height, GLuint clampSampler, GLuint repeatSampler, DrawStats& stats) {
    if (vertices_.empty()) return;
    program_.Use();
    const glm::mat4 projection =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, glm::value_ptr(projection));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(UiVertex);
    // A fresh store each frame, so the driver never waits for the last frame's draws.
    capacity_ = std::max(capacity_, bytes);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glActiveTexture(GL_TEXTURE0);
    for (const Run& r : runs_) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glBindSampler(0, r.repeat ? repeatSampler : clampSampler);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

} // namespace engine::gles3
