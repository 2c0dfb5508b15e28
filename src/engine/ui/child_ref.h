#pragma once

#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace engine {

// A component reference held by a UI control, usually to something at or below its own
// object (a button's picture, a slider's fill). Copying a tree does not rewrite refs, so a
// copy remembers the target's path below the holder and finds the copied target by it.
template <class T>
class ChildRef {
public:
    void Set(T* target) {
        ref_ = target;
        path_.reset();
    }

    T* Get(const SceneObject* holder) const {
        if (path_ && holder) {
            SceneObject* o = holder->Find(*path_);
            ref_ = o ? o->GetComponent<T>() : nullptr;
            path_.reset();
        }
        return ref_.get();
    }

    // The reference as a copy of `holder`'s tree should hold it. A target outside that tree
    // is shared with the original.
    ChildRef CopyFor(const SceneObject* holder) const {
        ChildRef copy;
        T* target = Get(holder);
        if (!target) return copy;
        std::string path;
        for (const SceneObject* o = target->gameObject(); o; o = o->parent()) {
            if (o == holder) {
                copy.path_ = path;
                return copy;
            }
            path = path.empty() ? o->name() : o->name() + "/" + path;
        }
        copy.ref_ = target;
        return copy;
    }

private:
    mutable Ref<T> ref_;
    mutable std::optional<std::string> path_;
};

} // namespace engine
