/*
 * Owns the scene tree and drives its behaviours from waking to freeing. A behaviour gets Awake and
 * OnEnable once its object is active in the tree, waits in pending_ until StartPending calls
 * Start, and from then on is updated from updating_. Destroy runs the closing callbacks at once
 * but only parks the memory, which FreeDestroyed releases later, so pointers held by code still
 * running stay valid until then. Callbacks may change the tree, which is why flags are set before
 * the calls.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/engine.h"

namespace engine {

World::World() = default;

World::~World() {
    // Behaviours see OnDestroy while the tree is still whole.
    while (!roots_.empty())
        Destroy(roots_.back().get());
    // Destroy has only parked the objects, so they are freed here while the other members still
    // exist.
    FreeDestroyed();
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent, bool rect) {
    // A child of a rectangle is made a rectangle too, even when the caller did not ask for it.
    auto obj =
        std::make_unique<SceneObject>(std::move(name), rect || (parent && parent->transform()->isRect()));
    return Adopt(std::move(obj), parent);
}

SceneObject* World::Adopt(std::unique_ptr<SceneObject> obj, SceneObject* parent, const glm::vec3* pos,
                          const glm::quat* rot) {
    SceneObject* raw = obj.get();
    // Attached first because a world position is converted through the parent, and woken last so
    // that Awake sees the final place.
    Insert(std::move(obj), parent);
    if (pos) raw->transform()->SetPosition(*pos);
    if (rot) raw->transform()->SetRotation(*rot);
    WakeTree(raw);
    return raw;
}

// Hands ownership to the caller and returns null when the object is not in the list where its
// parent_ says it should be. It runs no callbacks and leaves inWorld_ as it was.
std::unique_ptr<SceneObject> World::Detach(SceneObject* obj) {
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == obj) {
            std::unique_ptr<SceneObject> owned = std::move(*it);
            list.erase(it);
            SceneChanges::Structure();
            obj->parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void World::Insert(std::unique_ptr<SceneObject> obj, SceneObject* parent, int index) {
    if (!obj) return;
    SceneChanges::Structure();
    obj->parent_ = parent;
    auto& list = parent ? parent->children_ : roots_;
    // Both -1 and an index past the end append; with three children, 1 puts the object between the
    // first and the second.
    if (index < 0 || index >= static_cast<int>(list.size()))
        list.push_back(std::move(obj));
    else
        list.insert(list.begin() + index, std::move(obj));
}

void World::WakeTree(SceneObject* obj) {
    // Set before the behaviours are visited, because Wake ignores objects outside the world.
    obj->inWorld_ = true;
    for (const auto& c : obj->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) Wake(b);
    // Index loop: a behaviour's Awake may add children.
    for (std::size_t i = 0; i < obj->children_.size(); ++i)
        WakeTree(obj->children_[i].get());
}

void World::Wake(Behaviour* b) {
    SceneObject* o = b->gameObject();
    if (!o || !o->inWorld_ || b->destroyed()) return;
    if (!o->activeInHierarchy()) return; // woken when its object becomes active
    if (!b->awoken_) {
        // Set before the call, so a nested Wake from inside Awake does not run it twice.
        b->awoken_ = true;
        // Queued once in its life, here; a later disable and enable does not queue it again.
        pending_.push_back(Ref<Behaviour>(b));
        b->Awake();
        // Awake may have destroyed its own behaviour, which must then not be enabled.
        if (b->destroyed()) return;
    }
    // enabledCalled_ records that OnEnable ran without a matching OnDisable, which keeps the two
    // strictly paired.
    if (b->enabled_ && !b->enabledCalled_) {
        b->enabledCalled_ = true;
        b->OnEnable();
    }
}

void World::ActiveChanged(SceneObject* obj, bool wasActive) {
    if (!obj->inWorld_) return;
    const bool now = obj->activeInHierarchy();
    // Switching on an object under an inactive parent changes nothing in effect, so no callbacks
    // run.
    if (now == wasActive) return;
    // Children whose own flag is off were inactive before and stay inactive.
    for (const auto& c : obj->components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        if (now) {
            Wake(b);
        } else if (b->enabledCalled_) {
            // Clearing it lets the next activation call OnEnable again, while awoken_ stays set
            // and Awake is not repeated.
            b->enabledCalled_ = false;
            b->StopAllRoutines();
            b->OnDisable();
        }
    }
    for (std::size_t i = 0; i < obj->children_.size(); ++i) {
        SceneObject* ch = obj->children_[i].get();
        if (ch->active_) ActiveChanged(ch, wasActive);
    }
}

void World::EnabledChanged(Behaviour* b) {
    SceneObject* o = b->gameObject();
    if (!o || !o->inWorld_ || !o->activeInHierarchy()) return;
    if (b->enabled_) {
        Wake(b);
    } else if (b->enabledCalled_) {
        // Unlike deactivating the object, disabling the behaviour does not stop its routines here.
        b->enabledCalled_ = false;
        b->OnDisable();
    }
}

void World::MarkTree(SceneObject* obj) {
    // Children go first, so a parent's OnDestroy runs after those of everything below it.
    for (const auto& ch : obj->children_)
        MarkTree(ch.get());
    for (const auto& c : obj->components_) {
        // A component that is already destroyed has had its callbacks.
        if (c->destroyed()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            b->StopAllRoutines();
            if (b->enabledCalled_) {
                b->enabledCalled_ = false;
                b->OnDisable();
            }
            // A behaviour whose object was never active had no Awake, so it gets no OnDestroy
            // either.
            if (b->awoken_) b->OnDestroy();
        }
        c->MarkDestroyed();
    }
    obj->MarkDestroyed();
}

void World::Destroy(Object* obj) {
    if (!obj || obj->destroyed()) return;
    SceneChanges::Structure();
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        MarkTree(so);
        // A tree not yet in the world is only marked; its memory stays with whoever holds it.
        if (so->inWorld_) {
            if (auto owned = Detach(so)) deadObjects_.push_back(std::move(owned));
        }
        return;
    }
    auto* c = dynamic_cast<Component*>(obj);
    if (!c || !c->gameObject()) return;
    SceneObject* o = c->gameObject();
    if (c == o->transform()) return; // an object always keeps its transform
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->StopAllRoutines();
        if (b->enabledCalled_) b->OnDisable();
        if (b->awoken_) b->OnDestroy();
    }
    c->MarkDestroyed();
    auto& list = o->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Kept alive until FreeDestroyed, since the component may be destroying itself from
            // one of its own methods.
            deadComponents_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void World::FreeDestroyed() {
    // Freeing may run destructors that destroy more; loop until quiet.
    while (!deadObjects_.empty() || !deadComponents_.empty()) {
        // Moved into locals, so that a destructor calling Destroy adds to the emptied members and
        // not to a list being torn down. The locals die at the end of each pass, components before
        // objects.
        auto objects = std::move(deadObjects_);
        auto components = std::move(deadComponents_);
        deadObjects_.clear();
        deadComponents_.clear();
    }
    std::erase_if(pending_, [](const Ref<Behaviour>& r) { return !r; });
    std::erase_if(updating_, [](const Ref<Behaviour>& r) { return !r; });
}

void World::DestroyScene() {
    // Collected first because Destroy removes entries from roots_. The pointers stay valid, as
    // destroyed objects are only parked, and one destroyed by another's callback is skipped.
    std::vector<SceneObject*> doomed;
    for (const auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    for (SceneObject* o : doomed)
        Destroy(o);
}

SceneObject* World::FindRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name_ == name) return r.get();
    return nullptr;
}

SceneObject* World::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    SceneObject* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    // "A/b/c" looks for the root "A" and lets it resolve "b/c".
    return root->Find(path.substr(slash + 1));
}

void World::StartPending() {
    // Behaviours woken while this runs start in the next frame.
    std::vector<Ref<Behaviour>>& batch = startBatch_;
    // startBatch_ is empty between calls, so the swap leaves pending_ empty and ready for
    // additions during the loop.
    batch.swap(pending_);
    for (auto& r : batch) {
        Behaviour* b = r.get();
        if (!b) continue;
        if (!b->isActiveAndEnabled()) {
            // Inactive ones go back in the queue and keep their place relative to each other.
            pending_.push_back(r);
            continue;
        }
        b->started_ = true;
        updating_.push_back(r);
        b->Start();
    }
    batch.clear();
}

void World::UpdateAll() {
    // The count is fixed up front, so behaviours added during the pass wait for the next one;
    // indexing stays valid if the vector grows.
    const std::size_t n = updating_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = updating_[i].get();
        if (b && b->isActiveAndEnabled()) b->Update();
    }
}

void World::FixedUpdateAll() {
    const std::size_t n = updating_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = updating_[i].get();
        // Only started behaviours are in updating_, so Start comes before the first FixedUpdate as
        // well.
        if (b && b->isActiveAndEnabled()) b->FixedUpdate();
    }
}

} // namespace engine
