#include "engine/builtin_components.h"

namespace engine {

void RegisterSceneComponents() {}

} // namespace engine
