#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace engine {

class Behaviour;

// The scene tree: the root objects, the behaviours in the order they started, and the
// objects destroyed this frame, freed at its end.
class World {
public:
    World();
    ~World();

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr, bool rect = false);
    // Takes ownership of a built tree, places it (world position and rotation when given)
    // and then wakes its behaviours.
    SceneObject* Adopt(std::unique_ptr<SceneObject> obj, SceneObject* parent, const glm::vec3* pos = nullptr,
                       const glm::quat* rot = nullptr);
    void Destroy(Object* obj);
    // Frees what Destroy took out of the tree.
    void FreeDestroyed();
    // Destroys every root that is not marked persistent.
    void DestroyScene();

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* FindRoot(std::string_view name) const;
    // "Root/child/grandchild"
    SceneObject* Find(std::string_view path) const;

    void StartPending();
    void UpdateAll();
    void FixedUpdateAll();
    std::size_t behaviourCount() const { return updating_.size() + pending_.size(); }

    // Hierarchy edits; used by SceneObject.
    std::unique_ptr<SceneObject> Detach(SceneObject* obj);
    void Insert(std::unique_ptr<SceneObject> obj, SceneObject* parent, int index = -1);
    // A behaviour joined an object or its object's active state changed.
    void Wake(Behaviour* b);
    void ActiveChanged(SceneObject* obj, bool wasActive);
    void EnabledChanged(Behaviour* b);

private:
    void MarkTree(SceneObject* obj);
    void WakeTree(SceneObject* obj);

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<Ref<Behaviour>> pending_;
    // The pass of StartPending, kept so that neither list allocates again once warm: behaviours
    // under a hidden object wait in pending_ frame after frame.
    std::vector<Ref<Behaviour>> startBatch_;
    std::vector<Ref<Behaviour>> updating_;
};

} // namespace engine
