#pragma once

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/backends/gles3/damage.h"
#include "engine/backends/gles3/gl_program.h"

namespace engine {
class ParticleSystem;
}

namespace engine::gles3 {

// Every live particle of the frame as a soft round sprite facing the camera, all in one
// dynamic buffer and one draw.
class ParticleBatch {
public:
    ParticleBatch() = default;
    ~ParticleBatch();
    ParticleBatch(const ParticleBatch&) = delete;
    ParticleBatch& operator=(const ParticleBatch&) = delete;

    bool Init();
    void Clear() { sprites_.clear(); }
    void Add(const ParticleSystem& system);
    // `right` and `up` are the camera's axes in the world.
    void AddMarks(const Projector& projector, const glm::vec3& right, const glm::vec3& up,
                  std::vector<Mark>& out) const;
    std::size_t size() const { return sprites_.size(); }
    // `right` and `up` are the camera's axes in the world.
    void Draw(const glm::mat4& viewProjection, const glm::vec3& right, const glm::vec3& up, DrawStats& stats);

private:
    struct Sprite {
        glm::vec3 position;
        float size;
        glm::vec4 color; // premultiplied
    };
    std::vector<Sprite> sprites_;
    GlProgram program_;
    GLuint vao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace engine::gles3
