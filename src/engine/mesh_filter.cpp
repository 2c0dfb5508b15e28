/*
 * Builds flat grid meshes, computes vertex normals and fills a MeshFilter's mesh from its JSON
 * settings. Configure reads size and cell count and hands them to Plane, which lays out vertices
 * and triangles and then calls RecalculateNormals.
 */
#include "engine/mesh_filter.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/json_util.h"
#include "engine/log.h"

namespace engine {

Mesh Mesh::Plane(glm::vec2 size, glm::ivec2 cells) {
    cells = glm::max(cells, glm::ivec2(1));
    Mesh m;
    for (int row = 0; row <= cells.y; ++row)
        for (int col = 0; col <= cells.x; ++col)
            m.vertices.emplace_back(size.x * (static_cast<float>(col) / static_cast<float>(cells.x) - 0.5f),
                                    0.0f,
                                    size.y * (static_cast<float>(row) / static_cast<float>(cells.y) - 0.5f));
    const int stride = cells.x + 1;
    for (int row = 0; row < cells.y; ++row) {
        for (int col = 0; col < cells.x; ++col) {
            // Corners of one cell as indices into the row-by-row vertex list: with 2 cells across,
            // stride is 3 and the second cell of the first row has a=1, b=2, c=4, d=5.
            const int a = row * stride + col, b = a + 1, c = a + stride, d = c + 1;
            // Wound so that the face points up (+y).
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    }
    m.RecalculateNormals();
    return m;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    const int count = static_cast<int>(vertices.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (std::min({i0, i1, i2}) < 0 || std::max({i0, i1, i2}) >= count) continue;
        const auto at = [this](int i) { return vertices[static_cast<std::size_t>(i)]; };
        // Left unnormalised: its length is twice the triangle's area, which gives the weighting by
        // area.
        const glm::vec3 face = glm::cross(at(i1) - at(i0), at(i2) - at(i0));
        for (int i : {i0, i1, i2})
            normals[static_cast<std::size_t>(i)] += face;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex that no face touches, or whose faces cancel out, has no direction; it points
        // up, which avoids a division by zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void MeshFilter::Configure(const nlohmann::json& j, const PathResolver&) {
    auto plane = j.find("plane");
    if (plane == j.end()) return;
    if (!plane->is_object()) {
        log().Warning("MeshFilter: \"plane\" is not an object; the mesh stays empty");
        return;
    }
    const glm::vec2 size = json_util::Vec2(*plane, "size", glm::vec2(10.0f));
    // Clamped below to 1 to 1000 a side and then truncated, so 2.7 gives 2 cells and the sheet has
    // at most 1001 by 1001 vertices.
    const glm::vec2 cells = json_util::Vec2(*plane, "cells", glm::vec2(10.0f));
    *mesh =
        Mesh::Plane(size, glm::ivec2(std::clamp(cells.x, 1.0f, 1000.0f), std::clamp(cells.y, 1.0f, 1000.0f)));
}

} // namespace engine
