/*
 * Builds a scene's root objects one per Advance call and holds them in built_ until activation is
 * allowed, then hands them all over in a single call.
 */
#include "engine/scene_load.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

AsyncOperation::AsyncOperation(std::string sceneName, std::shared_ptr<Template> scene)
    : sceneName_(std::move(sceneName)), scene_(std::move(scene)) {
    const nlohmann::json& objects = scene_->tree()["objects"];
    // Without an array the total is 0, so the first Advance that is allowed to activate returns an
    // empty list.
    total_ = objects.is_array() ? objects.size() : 0;
}

AsyncOperation::~AsyncOperation() = default;

float AsyncOperation::progress() const {
    if (done_) return 1.0f;
    if (next_ >= total_) return kLoadedProgress;
    // With 3 of 4 roots built this gives 0.9 * 3 / 4 = 0.675.
    return kLoadedProgress * static_cast<float>(next_) / static_cast<float>(total_);
}

std::vector<std::unique_ptr<SceneObject>> AsyncOperation::Advance(Resources& resources) {
    if (done_) return {};
    if (next_ < total_) {
        std::string error;
        auto obj = resources.Build(scene_->tree()["objects"][next_], false, &error);
        ++next_;
        // A root that cannot be built is left out, as a scene loaded at once leaves it out.
        if (obj)
            built_.push_back(std::move(obj));
        else
            log().Error("scene " + sceneName_ + ": " + error);
        return {};
    }
    if (!allowSceneActivation) return {};
    done_ = true;
    return std::move(built_);
}

} // namespace engine
