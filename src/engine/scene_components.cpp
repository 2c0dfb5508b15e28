/*
 * Registers the scene component types under their template names, so that ComponentRegistry can
 * create them; this must run before a template that uses them is built.
 */
#include "engine/audio_source.h"
#include "engine/builtin_components.h"
#include "engine/camera.h"
#include "engine/mesh_filter.h"
#include "engine/mesh_renderer.h"
#include "engine/particle_system.h"
#include "engine/physics.h"
#include "engine/resources.h"

namespace engine {
namespace {
template <class T>
void Register(const char* type) {
    // The lambda captures nothing and makes a new T on every call.
    ComponentRegistry::Register(type, [] { return std::make_unique<T>(); });
}
} // namespace

void RegisterSceneComponents() {
    Register<Camera>("Camera");
    Register<BoxCollider>("BoxCollider");
    Register<MeshFilter>("MeshFilter");
    Register<MeshRenderer>("MeshRenderer");
    Register<AudioSource>("AudioSource");
    Register<ParticleSystem>("ParticleSystem");
}

} // namespace engine
