#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/scene_object.h"

namespace engine {

// Geometry that behaviours may reshape: vertices, triangles (three indices each) and normals.
struct Mesh {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<int> triangles;

    // A flat sheet in the x-z plane centred on the origin, `cells` squares a side, facing up.
    static Mesh Plane(glm::vec2 size, glm::ivec2 cells);
    // Each vertex's normal from the faces around it, weighted by their area.
    void RecalculateNormals();
};

// Holds an object's own mesh. A copy of the object gets a copy of the mesh, so reshaping one
// leaves the other alone. Templates give a sheet: "plane": {"size": [w, d], "cells": [nx, nz]}.
class MeshFilter : public Component {
public:
    MeshFilter() : mesh(std::make_shared<Mesh>()) {}
    MeshFilter(const MeshFilter& other) : Component(other), mesh(std::make_shared<Mesh>(*other.mesh)) {}

    const char* kind() const override { return "MeshFilter"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshFilter>(*this); }

    std::shared_ptr<Mesh> mesh;
};

} // namespace engine
