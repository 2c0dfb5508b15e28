#pragma once

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/backends/gles3/gl_program.h"

namespace engine::gles3 {

// The calm background behind the scene: a soft vertical gradient over the whole viewport.
class Backdrop {
public:
    Backdrop() = default;
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    bool Init();
    void Draw(const glm::vec3& top, const glm::vec3& bottom, DrawStats& stats);

private:
    GlProgram program_;
    GLuint vao_ = 0;
};

} // namespace engine::gles3
