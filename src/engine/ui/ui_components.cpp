#include "engine/builtin_components.h"

namespace engine {

void RegisterUiComponents() {}

} // namespace engine
