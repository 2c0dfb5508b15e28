#pragma once

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/backends/gles3/damage.h"
#include "engine/backends/gles3/gl_program.h"
#include "engine/backends/gles3/tile_atlas.h"

namespace engine::gles3 {

// The heap's items: chunky rounded tiles, instanced, and their soft shadows. Meshed tiles
// are one draw per picture; flat ones take their pictures from an atlas, one draw a height. A tile is the
// unit box scaled by its object's transform; the picture lies on its top (local +y), upright when +z points
// up the screen. A tile seen straight from above through a camera without perspective is "flat": only its top
// shows, drawn as one quad.
class TileBatch {
public:
    TileBatch() = default;
    ~TileBatch();
    TileBatch(const TileBatch&) = delete;
    TileBatch& operator=(const TileBatch&) = delete;

    bool Init();
    void Clear();
    // `depth` is the distance from the camera; see-through tiles are drawn far to near, and
    // flat ones all far to near.
    void Add(GLuint texture, glm::ivec2 pictureSize, const glm::mat4& model, const glm::vec4& color,
             float depth, bool flat);
    // Sorts what was added into draw order; call once, after the last Add.
    void Prepare();
    std::size_t size() const { return instances_.size(); }

    struct Lighting {
        glm::mat4 viewProjection;
        glm::vec3 towardCamera; // world direction
        glm::vec3 towardLight;
        glm::vec3 shadowOffset; // world offset of a tile's shadow from the tile
    };
    // A mark for each tile: the pixels of the tile and of its shadow.
    void AddMarks(const Lighting& l, const Projector& projector, std::vector<Mark>& out) const;
    void Upload();
    // The solid tiles, the flat ones' cores near to far.
    void DrawOpaque(const Lighting& l, GLuint sampler, DrawStats& stats);
    // The flat tiles' edges, blended far to near over what is drawn, each height after its
    // shadows: a shadow falls on everything lower, and a tile's edge fades into it.
    void DrawFlat(const Lighting& l, GLuint sampler, DrawStats& stats);
    // The shadows of the tiles that are not flat.
    void DrawShadows(const Lighting& l, DrawStats& stats);
    // Blended, after the planes and shadows: the solid tiles' smoothed outlines, then the
    // see-through tiles far to near, each with its outline.
    void DrawTranslucent(const Lighting& l, GLuint sampler, DrawStats& stats);

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        float picture; // a flat tile's layer in the atlas
    };
    struct Pending {
        GLuint texture;
        float depth;
        bool translucent;
        bool flat;
        Instance instance;
    };
    struct Run {
        GLuint texture;
        GLsizei first;
        GLsizei count;
    };
    // Flat tiles of one height.
    struct Layer {
        float depth;
        GLsizei first;
        GLsizei count;
    };
    // Each run as one instanced draw of the mesh behind `vao`.
    void DrawInstanced(const std::vector<Run>& runs, const GlProgram& program, GLuint vao, GLsizei indices,
                       const Lighting& l, GLuint sampler, DrawStats& stats);
    void DrawRuns(const std::vector<Run>& runs, const Lighting& l, GLuint sampler, DrawStats& stats);
    void DrawEdges(const std::vector<Run>& runs, const Lighting& l, GLuint sampler, DrawStats& stats);
    void UseProgram(const GlProgram& program, GLuint vao, const Lighting& l, GLuint sampler);
    void UseShadowProgram(const Lighting& l);
    void PointAt(GLsizei first);
    void BindInstances(GLuint vao);

    std::vector<Pending> pending_;
    std::vector<Instance> instances_; // the tiles that are not flat first
    std::vector<Run> opaque_, translucent_;
    std::vector<Layer> flat_;
    TileAtlas atlas_;
    GLsizei meshed_ = 0; // how many tiles are not flat

    GlProgram tileProgram_, finProgram_, coreProgram_, ringProgram_, shadowProgram_;
    GLuint tileVao_ = 0, finVao_ = 0, flatVao_ = 0, shadowVao_ = 0;
    GLuint meshVbo_ = 0, meshIbo_ = 0, finVbo_ = 0, finIbo_ = 0, flatVbo_ = 0, flatIbo_ = 0, quadVbo_ = 0,
           instanceVbo_ = 0;
    GLsizei meshIndices_ = 0, finIndices_ = 0, coreIndices_ = 0, ringIndices_ = 0;
};

} // namespace engine::gles3
