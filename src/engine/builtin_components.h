#pragma once

namespace engine {

// Makes the engine's component types known to templates by name.
void RegisterBuiltinComponents();
// Each module registers its own.
void RegisterSceneComponents(); // cameras, colliders, renderers, audio sources, particles
void RegisterUiComponents();    // canvas, images, texts, buttons, animators, inputs

} // namespace engine
