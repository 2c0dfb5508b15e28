#pragma once

#include <glm/glm.hpp>

#include "engine/drawn.h"
#include "engine/physics.h"
#include "engine/scene_object.h"

namespace engine {

// A view of the scene. The camera looks along its local +z with local +x to the right of the
// screen and local +y up. Screen points are pixels from the bottom-left corner; their z is the
// distance in front of the camera along its view direction.
class Camera : public ComponentOf<Camera> {
public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;
    Camera& operator=(const Camera&) = delete;

    const char* kind() const override { return "Camera"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    Drawn<bool> orthographic = false;
    Drawn<float> orthographicSize = 5.0f; // half the view height, world units
    Drawn<float> fieldOfView = 60.0f;     // vertical, degrees
    Drawn<float> nearClipPlane = 0.3f;
    Drawn<float> farClipPlane = 1000.0f;
    Drawn<glm::vec4> clearColor{glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)};
    Drawn<float> depth = 0.0f; // cameras draw in increasing depth
    Drawn<bool> enabled = true;
    Drawn<bool> isMain = false; // "main" in templates: the camera the game means by the main one

    // The first active, enabled main camera in the scene, depth-first; null when there is none.
    // Found among the cameras that exist, not by searching the scene.
    static Camera* main();

    float aspect() const; // screen width / height
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // For a GL renderer: eye space and clip space are right-handed, so the view matrix mirrors z
    // and front faces wind the other way round (glFrontFace(GL_CW) with culling on).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

private:
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 ToLocal(const glm::vec3& world) const;
    glm::vec3 ToWorld(const glm::vec3& local) const;
};

} // namespace engine
