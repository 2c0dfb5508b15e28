#pragma once

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/backends/gles3/damage.h"
#include "engine/backends/gles3/gl_program.h"

namespace engine::gles3 {

// Flat meshes on their object's local XZ plane, one unit square scaled by the transform:
// "quad" shows its picture, "frame" is a rounded panel with a darker border (the bar's
// backdrop). Drawn far to near, instanced in runs of the same look.
class PlaneBatch {
public:
    enum class Shape { Quad, Frame };

    PlaneBatch() = default;
    ~PlaneBatch();
    PlaneBatch(const PlaneBatch&) = delete;
    PlaneBatch& operator=(const PlaneBatch&) = delete;

    bool Init();
    void Clear();
    void Add(Shape shape, GLuint texture, const glm::mat4& model, const glm::vec4& color, float depth);
    void Prepare();
    void AddMarks(const Projector& projector, std::vector<Mark>& out) const;
    void Draw(const glm::mat4& viewProjection, GLuint sampler, DrawStats& stats);

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color; // premultiplied
    };
    struct Pending {
        Shape shape;
        GLuint texture;
        float depth;
        Instance instance;
    };
    struct Run {
        Shape shape;
        GLuint texture;
        GLsizei first;
        GLsizei count;
    };

    std::vector<Pending> pending_;
    std::vector<Instance> instances_;
    std::vector<Run> runs_;
    GlProgram program_;
    GLuint vao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
};

} // namespace engine::gles3
