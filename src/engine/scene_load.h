#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene_object.h"

namespace engine {

class Resources;
class Template;

// A scene loading in the background of the frames: its roots are built one a frame at the end
// of each frame, off the tree, so nothing of it runs yet. Built, it waits at kLoadedProgress
// until allowSceneActivation is set; the end of the frame that finds it set replaces the current
// scene with it, and its behaviours start in the next frame.
class AsyncOperation {
public:
    // Where progress stops once every root is built.
    static constexpr float kLoadedProgress = 0.9f;

    AsyncOperation(std::string sceneName, std::shared_ptr<Template> scene);
    ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    const std::string& sceneName() const { return sceneName_; }
    // 0 to kLoadedProgress while building, kLoadedProgress when built, 1 once active.
    float progress() const;
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

    // One end-of-frame step: builds the next root, or, when all are built and activation is
    // allowed, hands them over. Returns the roots to put in place of the scene, once.
    std::vector<std::unique_ptr<SceneObject>> Advance(Resources& resources);

private:
    std::string sceneName_;
    std::shared_ptr<Template> scene_;
    std::size_t total_ = 0;
    std::size_t next_ = 0;
    std::vector<std::unique_ptr<SceneObject>> built_;
    bool done_ = false;
};

} // namespace engine
