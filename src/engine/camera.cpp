/*
 * Maps between screen pixels, world space and clip space for a camera, and finds the main one.
 * Each constructor enters the camera in a shared list and the destructor takes it out, so main()
 * searches that list instead of the scene. The point conversions go through normalized coordinates
 * from -1 to 1 and the half extents of the view at a given depth, then through the camera's pose.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/engine.h"
#include "engine/json_util.h"

namespace engine {

void Camera::Configure(const nlohmann::json& j, const PathResolver&) {
    orthographic = json_util::Bool(j, "orthographic", orthographic);
    orthographicSize = json_util::Float(j, "orthographicSize", orthographicSize);
    fieldOfView = json_util::Float(j, "fieldOfView", fieldOfView);
    nearClipPlane = json_util::Float(j, "nearClipPlane", nearClipPlane);
    farClipPlane = json_util::Float(j, "farClipPlane", farClipPlane);
    clearColor = json_util::Vec4(j, "clearColor", clearColor);
    depth = json_util::Float(j, "depth", depth);
    enabled = json_util::Bool(j, "enabled", enabled);
    isMain = json_util::Bool(j, "main", isMain);
}

namespace {
// Every camera there is, in or out of the scene; a scene holds one or two.
std::vector<Camera*>& AllCameras() {
    // Made on first use, so it is ready for whichever camera is constructed first.
    static std::vector<Camera*> cameras;
    return cameras;
}

// The steps from the scene's roots down to an object, to put objects in depth-first order.
std::vector<int> TreeAddress(const SceneObject* o) {
    // Vectors compare element by element, with a prefix first: a root at {0} comes before its
    // child at {0, 2}, and both come before the next root at {1}. That is depth-first order.
    std::vector<int> address;
    for (; o; o = o->parent())
        address.push_back(o->siblingIndex());
    std::reverse(address.begin(), address.end());
    return address;
}
} // namespace

Camera::Camera() {
    AllCameras().push_back(this);
}

Camera::Camera(const Camera& other)
    : ComponentOf(other), orthographic(other.orthographic), orthographicSize(other.orthographicSize),
      fieldOfView(other.fieldOfView), nearClipPlane(other.nearClipPlane), farClipPlane(other.farClipPlane),
      clearColor(other.clearColor), depth(other.depth), enabled(other.enabled), isMain(other.isMain) {
    // A copy is a camera of its own and has to be listed too, or main() would miss it.
    AllCameras().push_back(this);
}

Camera::~Camera() {
    std::erase(AllCameras(), this);
}

Camera* Camera::main() {
    Camera* found = nullptr;
    for (Camera* c : AllCameras()) {
        if (!c->enabled || !c->isMain || c->destroyed()) continue;
        const SceneObject* o = c->gameObject();
        if (!o || !o->inWorld() || !o->activeInHierarchy()) continue;
        // The list is in order of construction, which says nothing about the scene, so the tree
        // positions decide between candidates.
        if (!found || TreeAddress(o) < TreeAddress(found->gameObject())) found = c;
    }
    return found;
}

float Camera::aspect() const {
    const Screen& s = screen();
    // A screen without height gives a square view instead of a division by zero.
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

glm::vec3 Camera::position() const {
    return transform() ? transform()->position() : glm::vec3(0.0f);
}

glm::quat Camera::rotation() const {
    return transform() ? transform()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

glm::vec3 Camera::ToLocal(const glm::vec3& world) const {
    return glm::inverse(rotation()) * (world - position());
}

glm::vec3 Camera::ToWorld(const glm::vec3& local) const {
    return position() + rotation() * local;
}

namespace {
// Half the width and height of the view at `distance` in front of the camera.
glm::vec2 HalfExtents(const Camera& c, float distance) {
    // An orthographic view is the same size at every distance. In perspective it grows with
    // distance: at 60 degrees and distance 10, half the height is 10 * tan(30°), about 5.77.
    const float halfHeight =
        c.orthographic ? *c.orthographicSize : distance * std::tan(glm::radians(*c.fieldOfView) * 0.5f);
    return {halfHeight * c.aspect(), halfHeight};
}

glm::vec2 ScreenSize() {
    return {static_cast<float>(screen().width), static_cast<float>(screen().height)};
}
} // namespace

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
    // Pixels become -1 to 1 across the screen: x = 200 on a width of 800 gives 0.25 * 2 - 1 =
    // -0.5, halfway from the centre to the left edge.
    const glm::vec2 ndc = glm::vec2(s) / ScreenSize() * 2.0f - 1.0f;
    const glm::vec2 half = HalfExtents(*this, s.z);
    return ToWorld(glm::vec3(ndc * half, s.z));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 local = ToLocal(world);
    const glm::vec2 half = HalfExtents(*this, local.z);
    const glm::vec2 ndc = glm::vec2(local) / half;
    // Keeping the depth in z lets ScreenToWorldPoint undo the conversion.
    return glm::vec3((ndc * 0.5f + 0.5f) * ScreenSize(), local.z);
}

Ray Camera::ScreenPointToRay(const glm::vec2& s) const {
    // Orthographic rays are parallel: the pixel moves the origin over the near plane and the
    // direction stays the camera's forward axis.
    if (orthographic)
        return Ray{ScreenToWorldPoint(glm::vec3(s, *nearClipPlane)), rotation() * glm::vec3(0, 0, 1)};
    // Depth 1 rather than the near plane, which may sit at the camera itself.
    const glm::vec3 from = position();
    return Ray{from, glm::normalize(ScreenToWorldPoint(glm::vec3(s, 1.0f)) - from)};
}

glm::mat4 Camera::viewMatrix() const {
    // The pose takes camera space to world space, so the view needs its inverse. The mirror is
    // applied after it: a point 5 units ahead has local z = 5 and ends at -5, in front of a
    // right-handed eye looking along -z.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), position()) * glm::mat4_cast(rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoRH_NO(-h * a, h * a, -h, h, *nearClipPlane, *farClipPlane);
    }
    return glm::perspectiveRH_NO(glm::radians(*fieldOfView), a, *nearClipPlane, *farClipPlane);
}

} // namespace engine
