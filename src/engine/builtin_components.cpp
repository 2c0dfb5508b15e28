/*
 * Registers the scene and UI component types once; repeated calls do nothing.
 */
#include "engine/builtin_components.h"

#include "engine/resources.h"
#include "engine/scene_object.h"

namespace engine {

void RegisterBuiltinComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSceneComponents();
    RegisterUiComponents();
}

} // namespace engine
