#pragma once

#include <GLES3/gl3.h>

namespace engine::gles3 {

// A linked shader program. Sources are GLSL ES 3.00 with explicit attribute locations.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure logs the driver's message under `name`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void Use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

// Counts the draw calls of one frame.
struct DrawStats {
    int drawCalls = 0;
};

} // namespace engine::gles3
