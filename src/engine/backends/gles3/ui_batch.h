#pragma once

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/backends/gles3/damage.h"
#include "engine/backends/gles3/gl_program.h"

namespace engine::gles3 {

struct UiVertex {
    glm::vec2 position; // screen pixels in the viewport, origin at the bottom left
    glm::vec2 uv;
    glm::vec4 color; // premultiplied
};

// The UI's triangles for one frame, in drawing order, cut into runs that share a texture.
class UiBatch {
public:
    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    bool Init();
    void Clear();
    // Corners in order bottom-left, bottom-right, top-right, top-left, of a parallelogram;
    // its edges come out smooth.
    void Quad(GLuint texture, bool repeat, const glm::vec2 (&corners)[4], const glm::vec2 (&uv)[4],
              const glm::vec4& color);
    void Triangle(GLuint texture, bool repeat, const UiVertex& a, const UiVertex& b, const UiVertex& c);
    // A mark for each triangle, in drawing order: one drawn later covers one drawn before,
    // so a triangle's place in the order is part of how it looks.
    void AddMarks(std::vector<Mark>& out) const;
    void Draw(int width, int height, GLuint clampSampler, GLuint repeatSampler, DrawStats& stats);

private:
    struct Run {
        GLuint texture;
        bool repeat;
        GLsizei first;
        GLsizei count;
    };
    // As drawn: `edge` holds the pixels from a quad's left and bottom sides and its width
    // and height, for the shader's edge coverage.
    struct DrawVertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec4 edge;
    };
    void Use(GLuint texture, bool repeat);

    std::vector<DrawVertex> vertices_;
    std::vector<Run> runs_;
    GlProgram program_;
    GLint projection_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace engine::gles3
