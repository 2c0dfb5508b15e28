/*
 * Gathers a frame's UI triangles on the CPU and draws them in the order they were added. Quad and
 * Triangle append vertices and extend the current run, and Use opens a new run when the texture or
 * wrap mode changes. Draw then uploads the vertices in one go and issues one call per run, while
 * AddMarks describes the same triangles as hashes and pixel boxes. Init must succeed before Draw,
 * and Clear starts the next batch.
 */
#include "engine/backends/gles3/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gles3 {
namespace {

// Quads grow by this much on every side, so the pixels their edges cross partly get drawn.
constexpr float kMargin = 1.0f;
// Far from any edge: triangles are drawn whole, their edges meet other triangles.
constexpr float kInside = 1.0e5f;

const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_edge;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_edge;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_edge = a_edge;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// Edge pixels fade by coverage: with x = 0.25 and size 10, Cover gives 0.75 - 0 = 0.75. A quad
// thinner than a pixel dims instead of vanishing: x = 0.2 and size 0.4 give 0.4. Scaling all four
// channels is right because the colour is premultiplied. The edge stays highp since mediump need
// not reach kInside.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
in highp vec4 v_edge; // pixels from the left and bottom edges, then the width and height
out vec4 o_color;
// How much of this pixel's width [x - 0.5, x + 0.5] lies within [0, size].
highp float Cover(highp float x, highp float size) {
    return clamp(min(x + 0.5, size) - max(x - 0.5, 0.0), 0.0, 1.0);
}
void main() {
    float cover = Cover(v_edge.x, v_edge.z) * Cover(v_edge.y, v_edge.w);
    o_color = texture(u_texture, v_uv) * v_color * cover;
}
)";

} // namespace

UiBatch::~UiBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Needs a current GL context. The attribute pointers remember vbo_, so Draw can give that buffer a
// new store without setting them again.
bool UiBatch::Init() {
    if (!program_.Build("ui", kUiVertex, kUiFragment)) return false;
    projection_ = program_.Uniform("u_projection");
    program_.Use();
    glUniform1i(program_.Uniform("u_texture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, edge)));
    glBindVertexArray(0);
    return true;
}

// Both go together, as runs index into the vertices.
void UiBatch::Clear() {
    vertices_.clear();
    runs_.clear();
}

// The new run starts empty at the end of the vertices; the caller appends and then raises its
// count. Only the last run is compared, so textures A, B, A make three runs and the drawing order
// holds.
void UiBatch::Use(GLuint texture, bool repeat) {
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().repeat != repeat)
        runs_.push_back(Run{texture, repeat, static_cast<GLsizei>(vertices_.size()), 0});
}

void UiBatch::Quad(GLuint texture, bool repeat, const glm::vec2 (&c)[4], const glm::vec2 (&uv)[4],
                   const glm::vec4& color) {
    Use(texture, repeat);
    // A parallelogram, as any transform of the UI leaves a rectangle: grown by the margin
    // along its own sides, with each point's distance in pixels from the edges, so the
    // shader can cover the edge pixels by how much of them the quad holds.
    const glm::vec2 across = c[1] - c[0], up = c[3] - c[0];
    // Area over one side's length is the distance between the two sides parallel to it. With
    // across (10, 0) and up (5, 5) the area is 50, so the width is 50 / 7.07 = 7.07 and the height
    // 50 / 10 = 5. The floor on the lengths avoids dividing by zero for a collapsed side.
    const float area = std::abs(across.x * up.y - across.y * up.x);
    const float width = area / std::max(glm::length(up), 1e-6f);
    const float height = area / std::max(glm::length(across), 1e-6f);
    if (width < 1e-3f || height < 1e-3f) return; // nothing to cover
    // For a width of 4 these are -0.25 and 1.25, so the edge distance runs from -1 to 5 pixels.
    // The texture coordinates extend past the corners in the same proportion.
    const float s0 = -kMargin / width, s1 = 1.0f + kMargin / width;
    const float t0 = -kMargin / height, t1 = 1.0f + kMargin / height;
    const glm::vec2 st[4] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const glm::vec2 f = st[i];
        vertices_.push_back(DrawVertex{c[0] + across * f.x + up * f.y,
                                       uv[0] + (uv[1] - uv[0]) * f.x + (uv[3] - uv[0]) * f.y, color,
                                       glm::vec4(f.x * width, f.y * height, width, height)});
    }
    runs_.back().count += 6;
}

void UiBatch::Triangle(GLuint texture, bool repeat, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    Use(texture, repeat);
    // Halfway across a huge size, both Cover factors come out as 1.
    const glm::vec4 whole(kInside, kInside, 2.0f * kInside, 2.0f * kInside);
    for (const UiVertex* v : {&a, &b, &c})
        vertices_.push_back(DrawVertex{v->position, v->uv, v->color, whole});
    runs_.back().count += 3;
}

void UiBatch::AddMarks(std::vector<Mark>& out) const {
    std::uint64_t place = 0;
    for (const Run& r : runs_)
        for (GLsizei v = r.first; v + 3 <= r.first + r.count; v += 3) {
            std::uint64_t look = Hash(0, ++place);
            look = Hash(look, r.texture);
            look = Hash(look, r.repeat);
            // The three vertices lie side by side and hold only floats, so no padding bytes
            // disturb the hash.
            look = HashBytes(look, &vertices_[static_cast<std::size_t>(v)], 3 * sizeof(DrawVertex));
            const glm::vec2& a = vertices_[static_cast<std::size_t>(v)].position;
            const glm::vec2& b = vertices_[static_cast<std::size_t>(v) + 1].position;
            const glm::vec2& c = vertices_[static_cast<std::size_t>(v) + 2].position;
            const glm::vec2 low = glm::min(a, glm::min(b, c)), high = glm::max(a, glm::max(b, c));
            // Clamped before the cast (NaN to the low end): a triangle far off the screen stays a number.
            const auto pixel = [](float v) {
                return static_cast<int>(v > -1e6f ? std::min(v, 1e6f) : -1e6f);
            };
            // One spare pixel on each side: x from 10.3 to 20.6 gives 9 to 22.
            out.push_back(Mark{look, PixelBox{pixel(std::floor(low.x)) - 1, pixel(std::floor(low.y)) - 1,
                                              pixel(std::ceil(high.x)) + 1, pixel(std::ceil(high.y)) + 1}});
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
    const std::size_t bytes = vertices_.size() * sizeof(DrawVertex);
    // A fresh store each frame, so the driver never waits for the last frame's draws.
    capacity_ = std::max(capacity_, bytes);
    // Capacity never shrinks, so a smaller frame asks for the same size and fills only the front.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glActiveTexture(GL_TEXTURE0);
    for (const Run& r : runs_) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        // A bound sampler overrides the texture's own wrap setting, so one texture can clamp in
        // one run and repeat in the next.
        glBindSampler(0, r.repeat ? repeatSampler : clampSampler);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

} // namespace engine::gles3
