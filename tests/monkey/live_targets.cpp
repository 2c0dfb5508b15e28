/*
 * Walks the scene tree depth first from each root and lists the paths of what can be pressed now,
 * a parent before its children.
 */
#include "monkey/live_targets.h"

#include "app/scene_path.h"
#include "engine/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/world.h"

namespace monkey {

namespace {

void Collect(const engine::World& world, const engine::SceneObject& o, std::vector<std::string>& out) {
    // An inactive object hides everything under it.
    if (!o.activeSelf()) return;
    const auto* button = o.GetComponent<engine::Button>();
    const auto* field = o.GetComponent<engine::InputField>();
    // One test covers both components, so an object that has a button and a field is listed once.
    // One that cannot be pressed itself still has its children searched.
    if ((button && button->IsInteractable()) || (field && field->IsInteractable()))
        out.push_back(ScenePath(world, o));
    for (int i = 0; i < o.childCount(); ++i)
        Collect(world, *o.child(i), out);
}

} // namespace

std::vector<std::string> LiveTargets(const engine::World& world) {
    std::vector<std::string> out;
    for (const auto& root : world.roots())
        Collect(world, *root, out);
    return out;
}

} // namespace monkey
