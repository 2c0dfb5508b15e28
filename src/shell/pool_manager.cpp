/*
 * Reuses scene objects by keeping inactive ones in a list per pool name. Despawn switches an
 * object off and lists it; Spawn takes the newest listed object or, failing that, clones the
 * original. The lists hold references that turn empty when an object is destroyed elsewhere, so
 * both Spawn and RestingCount pass over such entries.
 */
#include "shell/pool_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/statics.h"

PoolManager& PoolManager::Instance() {
    return engine::StaticInstance<PoolManager>::Get();
}

// A reused object gets only its parent, position and active state set here; anything else it
// changed in its last use is still changed, and `original` is not consulted.
engine::SceneObject* PoolManager::Spawn(const std::string& pool, const engine::SceneObject& original,
                                        const glm::vec3& pos, engine::Transform* parent) {
    engine::SceneObject* parentObject = parent ? parent->gameObject() : nullptr;
    auto& rest = resting_[pool];
    while (!rest.empty()) {
        engine::SceneObject* o = rest.back().get();
        rest.pop_back();
        if (!o) continue; // destroyed while at rest
        if (o->parent() != parentObject) o->SetParent(parentObject);
        // Set after the parent, so that the change of parent can't alter the final position.
        o->transform()->SetPosition(pos);
        o->SetActive(true);
        return o;
    }
    // Placed before it wakes, so what it does on waking starts from here.
    engine::SceneObject* o = engine::world().Adopt(original.Clone(), parentObject, &pos);
    o->SetActive(true);
    return o;
}

void PoolManager::Despawn(const std::string& pool, engine::SceneObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    auto& rest = resting_[pool];
    const engine::Ref<engine::SceneObject> ref(obj);
    // An object is listed once even if put to rest twice; otherwise two later Spawn calls would
    // hand out the same object.
    if (std::find(rest.begin(), rest.end(), ref) == rest.end()) rest.push_back(ref);
}

// An unknown pool counts as 0 and isn't created. Three entries with one destroyed count as 2.
int PoolManager::RestingCount(const std::string& pool) const {
    auto it = resting_.find(pool);
    if (it == resting_.end()) return 0;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const engine::Ref<engine::SceneObject>& r) { return bool(r); }));
}
