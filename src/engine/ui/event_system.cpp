#include "engine/ui/event_system.h"

namespace engine {

void EventSystem::Process() {}
bool EventSystem::IsPointerOverGameObject(int) const {
    return false;
}
SceneObject* EventSystem::RaycastUI(glm::vec2) const {
    return nullptr;
}

} // namespace engine
