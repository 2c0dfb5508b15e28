#include "engine/backends/gles3/tile_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <utility>

namespace engine::gles3 {
namespace {

// Cells per half of a rounded edge. Software GL (CI, machines without a GPU) pays for
// every triangle, and from above three steps look no smoother than two.
constexpr int kTileBend = 2;

// How far a shadow's soft edge reaches past its tile, in world units.
constexpr float kShadowBlur = 0.14f;

// The corner radius follows the tile's own size, so a flat tile and a tall one both read
// as rounded; the shader works it out from the instance's scale.
const char* kTileVertex = R"(#version 300 es
layout(location = 0) in vec4 a_inner;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 a_model;
layout(location = 6) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec3 size = max(vec3(length(a_model[0].xyz), length(a_model[1].xyz), length(a_model[2].xyz)), vec3(1e-4));
    float r = min(min(size.x, size.z) * 0.16, size.y * 0.45);
    vec3 p = a_inner.xyz * (size * 0.5 - r) + a_normal * r - vec3(0.0, a_inner.w * r, 0.0);
    mat3 axes = mat3(a_model[0].xyz / size.x, a_model[1].xyz / size.y, a_model[2].xyz / size.z);
    v_normal = axes * a_normal;
    // The picture covers the whole top as seen from above, rim included.
    v_uv = vec2(p.x / size.x + 0.5, 0.5 - p.z / size.z);
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(axes * p + a_model[3].xyz, 1.0);
}
)";

// The tile's surface colour, shared by the tile, its edge fins and the flat tiles.
const char* kTileShade = R"(
uniform vec3 u_towardCamera;
uniform vec3 u_towardLight;
uniform vec3 u_face;
vec4 ShadeLit(vec3 normal, vec4 picture, vec4 color, vec3 towardCamera, vec3 towardLight) {
    vec3 n = normalize(normal);
    // Where the picture is see-through the tile's own light face shows.
    vec3 base = picture.rgb + u_face * (1.0 - picture.a);
    // Lit relative to the flat top, so the top shows the picture as painted and the
    // rounded rim turns brighter towards the light and darker away from it.
    float lit = 0.5 + 0.5 * clamp(dot(n, towardLight) / max(dot(towardCamera, towardLight), 0.05), 0.0, 1.25);
    float rim = mix(0.6, 1.0, smoothstep(0.3, 0.97, dot(n, towardCamera)));
    vec3 rgb = base * color.rgb * lit * rim;
    return vec4(rgb * color.a, color.a);
}
)";

// The meshed tile's picture is a texture of its own.
const char* kMeshShade = R"(
uniform sampler2D u_texture;
vec4 Shade(vec3 normal, vec2 uv, vec4 color) {
    return ShadeLit(normal, texture(u_texture, clamp(uv, 0.0, 1.0)), color, u_towardCamera, u_towardLight);
}
)";

const char* kTileFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = Shade(v_normal, v_uv, v_color);
}
)";

// A fin stands on each edge of the mesh where a face turned to the camera meets one turned
// away (or the open underside), and reaches one pixel outwards on the screen. Across it the
// tile's colour fades out: the window has no multisampling, and this smooths the outline
// against whatever lies behind. Fins of the other edges fold to a point and draw nothing.
const char* kFinVertex = R"(#version 300 es
layout(location = 0) in vec4 a_innerA;
layout(location = 1) in vec3 a_normalA;
layout(location = 2) in mat4 a_model;
layout(location = 6) in vec4 a_color;
layout(location = 7) in vec4 a_innerB;
layout(location = 8) in vec3 a_normalB;
layout(location = 9) in vec4 a_innerC;
layout(location = 10) in vec3 a_normalC;
layout(location = 11) in vec4 a_innerD;
layout(location = 12) in vec3 a_normalD;
layout(location = 13) in vec3 a_fin; // along the edge 0..1, outwards 0..1, whether D exists
uniform mat4 u_viewProjection;
uniform vec2 u_viewport; // pixels
out vec3 v_normal;
out vec3 v_uvCover; // the cover rides with the picture's coordinates: one varying fewer
out vec4 v_color;
vec3 g_size;
float g_radius;
mat3 g_axes;
vec3 Local(vec4 inner, vec3 normal) {
    return inner.xyz * (g_size * 0.5 - g_radius) + normal * g_radius - vec3(0.0, inner.w * g_radius, 0.0);
}
vec4 Clip(vec3 local) {
    return u_viewProjection * vec4(g_axes * local + a_model[3].xyz, 1.0);
}
vec2 Pixels(vec4 clip) {
    return clip.xy / clip.w * 0.5 * u_viewport;
}
float Area(vec2 p, vec2 q, vec2 r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}
void main() {
    g_size = max(vec3(length(a_model[0].xyz), length(a_model[1].xyz), length(a_model[2].xyz)), vec3(1e-4));
    g_radius = min(min(g_size.x, g_size.z) * 0.16, g_size.y * 0.45);
    g_axes = mat3(a_model[0].xyz / g_size.x, a_model[1].xyz / g_size.y, a_model[2].xyz / g_size.z);
    vec3 pA = Local(a_innerA, a_normalA), pB = Local(a_innerB, a_normalB);
    vec4 cA = Clip(pA), cB = Clip(pB);
    vec2 sA = Pixels(cA), sB = Pixels(cB);
    vec2 sC = Pixels(Clip(Local(a_innerC, a_normalC)));
    vec2 sD = Pixels(Clip(Local(a_innerD, a_normalD)));
    // Clockwise on the screen is a face turned to the camera; D follows the edge backwards.
    // A face seen edge on counts as turned away, whichever way rounding tips it.
    bool frontC = Area(sA, sB, sC) < -0.01;
    bool frontD = a_fin.z > 0.5 && Area(sB, sA, sD) < -0.01;
    vec2 edge = sB - sA;
    if (frontC == frontD || dot(edge, edge) < 1e-8) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // outside the view: nothing is drawn
        v_normal = vec3(0.0);
        v_uvCover = vec3(0.0);
        v_color = vec4(0.0);
        return;
    }
    vec2 away = normalize(vec2(edge.y, -edge.x));
    if (dot(away, (frontC ? sC : sD) - sA) > 0.0) away = -away;
    vec3 p = mix(pA, pB, a_fin.x);
    vec4 clip = mix(cA, cB, a_fin.x);
    clip.xy += away * (a_fin.y * 2.0 / u_viewport) * clip.w;
    v_normal = g_axes * mix(a_normalA, a_normalB, a_fin.x);
    v_uvCover = vec3(p.x / g_size.x + 0.5, 0.5 - p.z / g_size.z, 1.0 - a_fin.y);
    v_color = a_color;
    gl_Position = clip;
}
)";

const char* kFinFragment = R"(
in vec3 v_normal;
in vec3 v_uvCover;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = Shade(v_normal, v_uvCover.xy, v_color) * clamp(v_uvCover.z, 0.0, 1.0);
}
)";

// A tile whose top faces a camera that looks without perspective shows nothing but that top
// and its rounded rim, the rim's bend and the outline's cover worked out per pixel: a few
// vertices instead of the mesh and its fins, and a rounder rim. It comes in two parts: the
// core, an octagon a pixel inside the outline that covers its pixels whole and is drawn solid,
// near to far, so that hidden pixels cost nothing; and the ring round it, where the outline
// fades out, blended far to near. A vertex is placed by how many half sizes, corner radii and
// pixels it lies from the centre.
const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec4 a_halfRadius;
layout(location = 1) in vec2 a_pixel;
layout(location = 2) in mat4 a_model;
layout(location = 6) in vec4 a_color;
layout(location = 14) in float a_picture;
uniform mat4 u_viewProjection;
uniform vec2 u_viewport; // pixels
uniform mediump vec3 u_towardCamera; // shared with the fragment stage, so its precision
uniform mediump vec3 u_towardLight;
out vec2 v_p; // across the top: local x, z in world units
flat out vec2 v_half;
flat out float v_radius;
flat out float v_pixel; // world units a pixel
flat out vec4 v_color;
flat out float v_picture; // the layer of the pictures
flat out vec3 v_camera; // the light's directions in the tile's own axes
flat out vec3 v_light;
void main() {
    vec3 size = max(vec3(length(a_model[0].xyz), length(a_model[1].xyz), length(a_model[2].xyz)), vec3(1e-4));
    mat3 axes = mat3(a_model[0].xyz / size.x, a_model[1].xyz / size.y, a_model[2].xyz / size.z);
    vec4 origin = u_viewProjection * vec4(a_model[3].xyz, 1.0);
    vec4 across = u_viewProjection * vec4(a_model[3].xyz + axes[0], 1.0);
    float perUnit = length((across.xy / across.w - origin.xy / origin.w) * 0.5 * u_viewport);
    v_pixel = 1.0 / max(perUnit, 1e-4);
    v_half = size.xz * 0.5;
    v_radius = min(min(size.x, size.z) * 0.16, size.y * 0.45);
    v_p = a_halfRadius.xy * v_half + a_halfRadius.zw * v_radius + a_pixel * v_pixel;
    v_color = a_color;
    v_picture = a_picture;
    v_camera = transpose(axes) * u_towardCamera;
    v_light = transpose(axes) * u_towardLight;
    vec3 p = vec3(v_p.x, size.y * 0.5, v_p.y);
    gl_Position = u_viewProjection * vec4(axes * p + a_model[3].xyz, 1.0);
}
)";

const char* kFlatFragment = R"(
uniform mediump sampler2DArray u_pictures;
in vec2 v_p;
flat in vec2 v_half;
flat in float v_radius;
flat in float v_pixel;
flat in vec4 v_color;
flat in float v_picture;
flat in vec3 v_camera;
flat in vec3 v_light;
out vec4 o_color;
void main() {
    vec2 q = abs(v_p) - (v_half - v_radius);
    vec2 outside = max(q, 0.0);
    float d = length(outside);
    float dist = d + min(max(q.x, q.y), 0.0) - v_radius;
#ifdef RING
    float cover = clamp(0.5 - dist / v_pixel, 0.0, 1.0);
    if (cover <= 0.0) discard;
#else
    const float cover = 1.0;
#endif
    // How far down the rim the point lies, 0 on the flat top to 1 at the outline.
    float t = min(d / v_radius, 1.0);
    vec2 out2 = d > 0.0 ? outside / d * sign(v_p) : vec2(0.0);
    vec3 normal = vec3(out2.x * t, sqrt(max(1.0 - t * t, 0.0)), out2.y * t);
    vec2 uv = vec2(v_p.x / (2.0 * v_half.x) + 0.5, 0.5 - v_p.y / (2.0 * v_half.y));
    vec4 picture = texture(u_pictures, vec3(clamp(uv, 0.0, 1.0), v_picture));
    o_color = ShadeLit(normal, picture, v_color, v_camera, v_light) * cover;
}
)";

const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 2) in mat4 a_model;
layout(location = 6) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec3 u_offset;
uniform float u_blur;
out vec2 v_p;
flat out vec2 v_half;
flat out float v_radius;
flat out float v_alpha;
void main() {
    vec3 size = max(vec3(length(a_model[0].xyz), length(a_model[1].xyz), length(a_model[2].xyz)), vec3(1e-4));
    mat3 axes = mat3(a_model[0].xyz / size.x, a_model[1].xyz / size.y, a_model[2].xyz / size.z);
    v_half = size.xz * 0.5;
    v_radius = min(min(size.x, size.z) * 0.16, size.y * 0.45) + u_blur * 0.5;
    v_p = a_corner * (v_half + u_blur);
    v_alpha = a_color.a;
    // Just above the tile's underside: it falls on what lies lower, never on its neighbours.
    vec3 p = vec3(v_p.x, -size.y * 0.5 + 0.004, v_p.y);
    gl_Position = u_viewProjection * vec4(axes * p + a_model[3].xyz + u_offset, 1.0);
}
)";

const char* kShadowFragment = R"(#version 300 es
precision mediump float;
uniform highp float u_blur; // shared with the vertex stage, so the same precision
uniform float u_strength;
in vec2 v_p;
flat in vec2 v_half;
flat in float v_radius;
flat in float v_alpha;
out vec4 o_color;
void main() {
    vec2 d = abs(v_p) - (v_half - v_radius);
    float dist = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - v_radius;
    float a = u_strength * v_alpha * (1.0 - smoothstep(-u_blur, u_blur, dist));
    o_color = vec4(0.0, 0.0, 0.0, a);
}
)";

struct MeshVertex {
    // A point of the inner box, -1..1 on each axis; w drops the point by the rounding
    // radius, which squares off the underside's edge.
    glm::vec4 inner;
    glm::vec3 normal; // the rounding's direction from there
};

// A rounded box without its underside (never seen from above): each face is a grid whose
// outer cells bend round the edges, corners meeting in eighths of a sphere. The sides end
// square at the bottom, where no camera looks, which keeps the triangle count low.
void BuildRoundedBox(std::vector<MeshVertex>& vertices, std::vector<std::uint16_t>& indices) {
    constexpr int kBend = kTileBend;
    // Coordinates on a face of the cube [-1, 1]: the inner box spans -0.5..0.5 and each
    // outer half bends through 45 degrees in even steps.
    std::vector<float> full, upper{-0.5f};
    for (int k = kBend; k >= 0; --k)
        full.push_back(-0.5f - 0.5f * std::tan(glm::radians(45.0f * static_cast<float>(k) / kBend)));
    for (int k = 0; k <= kBend; ++k) {
        full.push_back(0.5f + 0.5f * std::tan(glm::radians(45.0f * static_cast<float>(k) / kBend)));
        upper.push_back(full.back());
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            if (axis == 1 && sign < 0.0f) continue;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const std::vector<float>& us = u == 1 ? upper : full;
            const std::vector<float>& vs = v == 1 ? upper : full;
            const auto base = static_cast<std::uint16_t>(vertices.size());
            for (float cu : us) {
                for (float cv : vs) {
                    glm::vec3 p(0.0f);
                    p[axis] = sign;
                    p[u] = cu;
                    p[v] = cv;
                    const glm::vec3 inner = glm::clamp(p, glm::vec3(-0.5f), glm::vec3(0.5f));
                    const bool bottom = axis != 1 && p.y == -0.5f;
                    vertices.push_back(
                        MeshVertex{glm::vec4(inner * 2.0f, bottom ? 1.0f : 0.0f), glm::normalize(p - inner)});
                }
            }
            const int nu = static_cast<int>(us.size()), nv = static_cast<int>(vs.size());
            auto at = [&](int i, int j) { return static_cast<std::uint16_t>(base + i * nv + j); };
            for (int i = 0; i + 1 < nu; ++i) {
                for (int j = 0; j + 1 < nv; ++j) {
                    // Along u then v winds round +axis; the negative face turns the other way.
                    const std::uint16_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1),
                                        d = at(i, j + 1);
                    if (sign > 0.0f)
                        indices.insert(indices.end(), {a, b, c, a, c, d});
                    else
                        indices.insert(indices.end(), {a, c, b, a, d, c});
                }
            }
        }
    }
}

struct FinVertex {
    MeshVertex a, b, c, d;
    glm::vec3 fin; // along the edge, outwards, whether d exists
};

// Where a mesh vertex lies on a box of the usual proportions, to tell flat joins from bends.
glm::vec3 Sample(const MeshVertex& v) {
    const glm::vec3 size(1.0f, 0.35f, 1.0f);
    const float r = std::min(std::min(size.x, size.z) * 0.16f, size.y * 0.45f);
    return glm::vec3(v.inner) * (size * 0.5f - r) + v.normal * r - glm::vec3(0.0f, v.inner.w * r, 0.0f);
}

// One fin (two triangles) for each edge that can come to lie on the outline: joins of two
// faces that bend, and the open rim of the underside. Edges inside a flat stretch never can.
void BuildFins(const std::vector<MeshVertex>& vertices, const std::vector<std::uint16_t>& indices,
               std::vector<FinVertex>& fins, std::vector<std::uint16_t>& finIndices) {
    // The faces' grids repeat the vertices of the seams they share: weld them.
    std::vector<int> weld(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        weld[i] = static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j)
            if (glm::all(glm::lessThan(glm::abs(vertices[i].inner - vertices[j].inner), glm::vec4(1e-5f))) &&
                glm::all(
                    glm::lessThan(glm::abs(vertices[i].normal - vertices[j].normal), glm::vec3(1e-5f)))) {
                weld[i] = weld[j];
                break;
            }
    }
    struct Side {
        int from, to, third; // as the triangle runs
    };
    std::vector<std::pair<std::pair<int, int>, Side>> sides;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int from = indices[t + k], to = indices[t + (k + 1) % 3], third = indices[t + (k + 2) % 3];
            const int wf = weld[static_cast<std::size_t>(from)], wt = weld[static_cast<std::size_t>(to)];
            sides.push_back({{std::min(wf, wt), std::max(wf, wt)}, Side{from, to, third}});
        }
    std::stable_sort(sides.begin(), sides.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    auto normalOf = [&](int a, int b, int c) {
        const glm::vec3 pa = Sample(vertices[static_cast<std::size_t>(a)]);
        return glm::normalize(glm::cross(Sample(vertices[static_cast<std::size_t>(b)]) - pa,
                                         Sample(vertices[static_cast<std::size_t>(c)]) - pa));
    };
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t end = i + 1;
        while (end < sides.size() && sides[end].first == sides[i].first)
            ++end;
        const Side& one = sides[i].second;
        const Side* other = end - i > 1 ? &sides[i + 1].second : nullptr;
        i = end;
        if (other && glm::dot(normalOf(one.from, one.to, one.third),
                              normalOf(other->from, other->to, other->third)) > 0.99999f)
            continue;
        auto at = [&](int index) { return vertices[static_cast<std::size_t>(index)]; };
        const MeshVertex d = other ? at(other->third) : at(one.third);
        const auto base = static_cast<std::uint16_t>(fins.size());
        for (float out : {0.0f, 1.0f})
            for (float along : {0.0f, 1.0f})
                fins.push_back(FinVertex{at(one.from), at(one.to), at(one.third), d,
                                         glm::vec3(along, out, other ? 1.0f : 0.0f)});
        finIndices.insert(finIndices.end(),
                          {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 3),
                           base, static_cast<std::uint16_t>(base + 3), static_cast<std::uint16_t>(base + 2)});
    }
}

struct FlatVertex {
    glm::vec4 halfRadius; // half sizes, then corner radii
    glm::vec2 pixel;
};

// The core (an octagon: the outline a pixel in, its corners cut along chords that lie inside
// the rounding) as triangles, then the ring from there to a pixel and a half beyond the
// outline, whose corners are the quad's.
void BuildFlat(std::vector<FlatVertex>& vertices, std::vector<std::uint16_t>& indices, GLsizei& core) {
    const glm::vec2 quadrants[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}; // round the centre
    for (const glm::vec2 q : quadrants) {
        const FlatVertex alongX{glm::vec4(q, -q.x, 0.0f), glm::vec2(0.0f, -q.y)}; // on the side z = ±half
        const FlatVertex alongZ{glm::vec4(q, 0.0f, -q.y), glm::vec2(-q.x, 0.0f)}; // on the side x = ±half
        const bool turn = q.x * q.y > 0.0f;
        vertices.push_back(turn ? alongZ : alongX);
        vertices.push_back(turn ? alongX : alongZ);
        vertices.push_back(FlatVertex{glm::vec4(q, 0.0f, 0.0f), q * 1.5f});
    }
    // Octagon vertices 3k and 3k+1, the quad's corner 3k+2.
    auto inner = [](int i) { return static_cast<std::uint16_t>((i / 2) * 3 + i % 2); };
    for (int i = 1; i + 1 < 8; ++i)
        indices.insert(indices.end(), {inner(0), inner(i), inner(i + 1)});
    core = static_cast<GLsizei>(indices.size());
    for (int k = 0; k < 4; ++k) {
        const auto a = static_cast<std::uint16_t>(3 * k), b = static_cast<std::uint16_t>(a + 1),
                   corner = static_cast<std::uint16_t>(a + 2);
        const auto next = static_cast<std::uint16_t>(3 * ((k + 1) % 4)),
                   nextCorner = static_cast<std::uint16_t>(next + 2);
        indices.insert(indices.end(), {a, b, corner, b, next, corner, next, nextCorner, corner});
    }
}

} // namespace

TileBatch::~TileBatch() {
    const GLuint buffers[8] = {meshVbo_, meshIbo_, finVbo_,  finIbo_,
                               flatVbo_, flatIbo_, quadVbo_, instanceVbo_};
    glDeleteBuffers(8, buffers);
    const GLuint arrays[4] = {tileVao_, finVao_, flatVao_, shadowVao_};
    glDeleteVertexArrays(4, arrays);
}

void TileBatch::BindInstances(GLuint vao) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(
            2 + column, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(offsetof(Instance, model) + column * sizeof(glm::vec4)));
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(14);
    glVertexAttribPointer(14, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, picture)));
    glVertexAttribDivisor(14, 1);
}

bool TileBatch::Init() {
    const std::string fragmentHead = "#version 300 es\nprecision mediump float;\n";
    const std::string meshHead = fragmentHead + kTileShade + kMeshShade;
    if (!tileProgram_.Build("tile", kTileVertex, (meshHead + kTileFragment).c_str()) ||
        !finProgram_.Build("tile edge", kFinVertex, (meshHead + kFinFragment).c_str()) ||
        !coreProgram_.Build("flat tile", kFlatVertex, (fragmentHead + kTileShade + kFlatFragment).c_str()) ||
        !ringProgram_.Build("flat tile edge", kFlatVertex,
                            (fragmentHead + "#define RING\n" + kTileShade + kFlatFragment).c_str()) ||
        !shadowProgram_.Build("tile shadow", kShadowVertex, kShadowFragment))
        return false;
    for (const GlProgram* program : {&tileProgram_, &finProgram_, &coreProgram_, &ringProgram_}) {
        program->Use();
        glUniform1i(program->Uniform("u_texture"), 0);
        glUniform1i(program->Uniform("u_pictures"), 0);
        // A warm off-white, the face under a picture's transparent parts.
        glUniform3f(program->Uniform("u_face"), 0.98f, 0.96f, 0.9f);
    }

    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    BuildRoundedBox(vertices, indices);
    meshIndices_ = static_cast<GLsizei>(indices.size());
    std::vector<FinVertex> fins;
    std::vector<std::uint16_t> finIndices;
    BuildFins(vertices, indices, fins, finIndices);
    finIndices_ = static_cast<GLsizei>(finIndices.size());

    glGenVertexArrays(1, &tileVao_);
    glGenVertexArrays(1, &finVao_);
    glGenVertexArrays(1, &flatVao_);
    glGenVertexArrays(1, &shadowVao_);
    glGenBuffers(1, &meshVbo_);
    glGenBuffers(1, &meshIbo_);
    glGenBuffers(1, &finVbo_);
    glGenBuffers(1, &finIbo_);
    glGenBuffers(1, &flatVbo_);
    glGenBuffers(1, &flatIbo_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &instanceVbo_);

    glBindVertexArray(tileVao_);
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, inner)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    BindInstances(tileVao_);

    glBindVertexArray(finVao_);
    glBindBuffer(GL_ARRAY_BUFFER, finVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fins.size() * sizeof(FinVertex)), fins.data(),
                 GL_STATIC_DRAW);
    const std::size_t parts[4] = {offsetof(FinVertex, a), offsetof(FinVertex, b), offsetof(FinVertex, c),
                                  offsetof(FinVertex, d)};
    const GLuint locations[4][2] = {{0, 1}, {7, 8}, {9, 10}, {11, 12}};
    for (int k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(locations[k][0]);
        glVertexAttribPointer(locations[k][0], 4, GL_FLOAT, GL_FALSE, sizeof(FinVertex),
                              reinterpret_cast<void*>(parts[k] + offsetof(MeshVertex, inner)));
        glEnableVertexAttribArray(locations[k][1]);
        glVertexAttribPointer(locations[k][1], 3, GL_FLOAT, GL_FALSE, sizeof(FinVertex),
                              reinterpret_cast<void*>(parts[k] + offsetof(MeshVertex, normal)));
    }
    glEnableVertexAttribArray(13);
    glVertexAttribPointer(13, 3, GL_FLOAT, GL_FALSE, sizeof(FinVertex),
                          reinterpret_cast<void*>(offsetof(FinVertex, fin)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, finIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(finIndices.size() * sizeof(std::uint16_t)),
                 finIndices.data(), GL_STATIC_DRAW);
    BindInstances(finVao_);

    std::vector<FlatVertex> flat;
    std::vector<std::uint16_t> flatIndices;
    BuildFlat(flat, flatIndices, coreIndices_);
    ringIndices_ = static_cast<GLsizei>(flatIndices.size()) - coreIndices_;
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)), flat.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, halfRadius)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, pixel)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatIndices.size() * sizeof(std::uint16_t)),
                 flatIndices.data(), GL_STATIC_DRAW);
    BindInstances(flatVao_);

    glBindVertexArray(shadowVao_);
    const float corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    BindInstances(shadowVao_);
    glBindVertexArray(0);
    return true;
}

void TileBatch::Clear() {
    pending_.clear();
    instances_.clear();
    opaque_.clear();
    translucent_.clear();
    flat_.clear();
    meshed_ = 0;
}

void TileBatch::Add(GLuint texture, glm::ivec2 pictureSize, const glm::mat4& model, const glm::vec4& color,
                    float depth, bool flat) {
    if (color.w <= 0.0f) return;
    // A see-through tile has no solid core: it goes the mesh's way, far to near.
    const bool translucent = color.w < 0.999f;
    flat = flat && !translucent;
    const float picture = flat ? atlas_.Layer(texture, pictureSize) : 0.0f;
    pending_.push_back(Pending{texture, depth, translucent, flat, Instance{model, color, picture}});
}

void TileBatch::Prepare() {
    // Meshed solid tiles by picture, so each picture is one draw; see-through ones far to
    // near; then the flat ones far to near.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.flat != b.flat) return !a.flat;
        if (a.flat) return a.depth > b.depth;
        if (a.translucent != b.translucent) return !a.translucent;
        if (a.translucent) return a.depth > b.depth;
        return a.texture < b.texture;
    });
    auto flat = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.flat; });
    for (auto p = pending_.begin(); p != flat; ++p) {
        auto& runs = p->translucent ? translucent_ : opaque_;
        if (runs.empty() || runs.back().texture != p->texture)
            runs.push_back(Run{p->texture, static_cast<GLsizei>(instances_.size()), 0});
        ++runs.back().count;
        instances_.push_back(p->instance);
    }
    meshed_ = static_cast<GLsizei>(instances_.size());
    // Tiles of one height can overlap only by cutting into each other, so each height is one
    // draw. A height is not an exact number: a view turned through 90 degrees leaves rounding
    // in every depth.
    constexpr float kSameHeight = 1e-3f;
    for (auto p = flat; p != pending_.end(); ++p) {
        if (flat_.empty() || flat_.back().depth - p->depth >= kSameHeight)
            flat_.push_back(Layer{p->depth, static_cast<GLsizei>(instances_.size()), 0});
        ++flat_.back().count;
        instances_.push_back(p->instance);
    }
}

void TileBatch::AddMarks(const Lighting& l, const Projector& projector, std::vector<Mark>& out) const {
    for (const Pending& p : pending_) {
        const glm::mat4& model = p.instance.model;
        std::uint64_t look = Hash(0, p.texture);
        look = Hash(look, p.flat);
        look = HashBytes(look, &p.instance, sizeof p.instance);
        // The shadow's quad as its shader lays it out, just under the tile.
        const glm::vec3 size(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                             glm::length(glm::vec3(model[2])));
        const glm::vec3 x = glm::vec3(model[0]) / std::max(size.x, 1e-4f) * (size.x * 0.5f + kShadowBlur);
        const glm::vec3 z = glm::vec3(model[2]) / std::max(size.z, 1e-4f) * (size.z * 0.5f + kShadowBlur);
        const glm::vec3 under = glm::vec3(model[3]) - glm::vec3(model[1]) * 0.5f + l.shadowOffset;
        // Edges reach a pixel out from the tile, and its fins another.
        constexpr float kPad = 2.0f;
        const PixelBox shadow =
            projector.Box({under - x - z, under + x - z, under - x + z, under + x + z}, kPad);
        out.push_back(Mark{look, projector.Cube(model, kPad).Union(shadow)});
    }
}

void TileBatch::Upload() {
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                 instances_.data(), GL_STREAM_DRAW);
}

void TileBatch::PointAt(GLsizei first) {
    // ES 3.0 has no base-instance draw, so each run points the instance arrays at its part.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t start = static_cast<std::size_t>(first) * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(
            2 + column, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(start + offsetof(Instance, model) + column * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(start + offsetof(Instance, color)));
    glVertexAttribPointer(14, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(start + offsetof(Instance, picture)));
}

void TileBatch::UseProgram(const GlProgram& program, GLuint vao, const Lighting& l, GLuint sampler) {
    program.Use();
    glUniformMatrix4fv(program.Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(l.viewProjection));
    glUniform3fv(program.Uniform("u_towardCamera"), 1, glm::value_ptr(l.towardCamera));
    glUniform3fv(program.Uniform("u_towardLight"), 1, glm::value_ptr(l.towardLight));
    if (&program != &tileProgram_) {
        GLint viewport[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glUniform2f(program.Uniform("u_viewport"), static_cast<float>(std::max(viewport[2], 1)),
                    static_cast<float>(std::max(viewport[3], 1)));
    }
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler);
}

void TileBatch::DrawInstanced(const std::vector<Run>& runs, const GlProgram& program, GLuint vao,
                              GLsizei indices, const Lighting& l, GLuint sampler, DrawStats& stats) {
    UseProgram(program, vao, l, sampler);
    for (const Run& r : runs) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        PointAt(r.first);
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr, r.count);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

void TileBatch::DrawRuns(const std::vector<Run>& runs, const Lighting& l, GLuint sampler, DrawStats& stats) {
    if (runs.empty()) return;
    DrawInstanced(runs, tileProgram_, tileVao_, meshIndices_, l, sampler, stats);
}

void TileBatch::DrawEdges(const std::vector<Run>& runs, const Lighting& l, GLuint sampler, DrawStats& stats) {
    if (runs.empty()) return;
    // Blended over what is already drawn, and never hiding it: fins write no depth.
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    DrawInstanced(runs, finProgram_, finVao_, finIndices_, l, sampler, stats);
    glDepthMask(depthMask);
    if (cull) glEnable(GL_CULL_FACE);
}

void TileBatch::DrawOpaque(const Lighting& l, GLuint sampler, DrawStats& stats) {
    DrawRuns(opaque_, l, sampler, stats);
    if (flat_.empty()) return;
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    UseProgram(coreProgram_, flatVao_, l, sampler);
    glBindTexture(GL_TEXTURE_2D_ARRAY, atlas_.texture());
    for (auto layer = flat_.rbegin(); layer != flat_.rend(); ++layer) {
        PointAt(layer->first);
        glDrawElementsInstanced(GL_TRIANGLES, coreIndices_, GL_UNSIGNED_SHORT, nullptr, layer->count);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    if (cull) glEnable(GL_CULL_FACE);
}

void TileBatch::DrawTranslucent(const Lighting& l, GLuint sampler, DrawStats& stats) {
    // The solid tiles' edges wait until everything under them (planes, shadows) is drawn.
    DrawEdges(opaque_, l, sampler, stats);
    for (const Run& r : translucent_) {
        DrawRuns({r}, l, sampler, stats);
        DrawEdges({r}, l, sampler, stats);
    }
}

void TileBatch::UseShadowProgram(const Lighting& l) {
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowProgram_.Uniform("u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(l.viewProjection));
    glUniform3fv(shadowProgram_.Uniform("u_offset"), 1, glm::value_ptr(l.shadowOffset));
    glUniform1f(shadowProgram_.Uniform("u_blur"), kShadowBlur);
    glUniform1f(shadowProgram_.Uniform("u_strength"), 0.45f);
    glBindVertexArray(shadowVao_);
}

void TileBatch::DrawShadows(const Lighting& l, DrawStats& stats) {
    if (meshed_ == 0) return;
    UseShadowProgram(l);
    // Every such tile's shadow at once: they come first among the instances.
    PointAt(0);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, meshed_);
    ++stats.drawCalls;
    glBindVertexArray(0);
}

void TileBatch::DrawFlat(const Lighting& l, GLuint sampler, DrawStats& stats) {
    if (flat_.empty()) return;
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    const auto ring =
        reinterpret_cast<const void*>(static_cast<std::size_t>(coreIndices_) * sizeof(std::uint16_t));
    for (const Layer& layer : flat_) {
        UseShadowProgram(l);
        PointAt(layer.first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, layer.count);
        ++stats.drawCalls;
        UseProgram(ringProgram_, flatVao_, l, sampler);
        glBindTexture(GL_TEXTURE_2D_ARRAY, atlas_.texture());
        PointAt(layer.first);
        glDrawElementsInstanced(GL_TRIANGLES, ringIndices_, GL_UNSIGNED_SHORT, ring, layer.count);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDepthMask(depthMask);
    if (cull) glEnable(GL_CULL_FACE);
}

} // namespace engine::gles3
