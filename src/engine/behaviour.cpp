/*
 * Ties a component's life and enabled flag to the engine's routines and world. Routines are
 * started with the behaviour as their owner, so its destructor can stop them all together.
 * Attaching and switching are passed on to the world, but only while an engine exists.
 */
#include "engine/behaviour.h"

#include "engine/engine.h"

namespace engine {

Behaviour::~Behaviour() {
    if (Engine::Exists()) Engine::Get().routines().StopAll(this);
}

void Behaviour::SetEnabled(bool on) {
    // Setting the same value again must not count as a structure change.
    if (enabled_ == on) return;
    enabled_ = on;
    SceneChanges::Structure();
    if (Engine::Exists()) world().EnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed() && gameObject() && gameObject()->activeInHierarchy();
}

RoutineId Behaviour::StartRoutine(Routine r) {
    // As in most engines, an inactive object cannot start routines.
    if (!isActiveAndEnabled()) return 0;
    return Engine::Get().routines().Start(this, std::move(r));
}

void Behaviour::StopRoutine(RoutineId id) {
    Engine::Get().routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
    if (Engine::Exists()) Engine::Get().routines().StopAll(this);
}

void Behaviour::OnAttached() {
    if (gameObject() && gameObject()->inWorld() && Engine::Exists()) world().Wake(this);
}

} // namespace engine
