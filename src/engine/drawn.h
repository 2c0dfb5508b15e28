#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "engine/scene_changes.h"

namespace engine {

// A value that the picture depends on. Reading it is free; giving it a different value counts
// as a change of what the frame shows, so that a frame that changed nothing is not drawn.
template <class T>
class Drawn {
public:
    Drawn() = default;
    Drawn(T v) : v_(std::move(v)) {} // NOLINT: as the plain value it stands for

    Drawn& operator=(T v) {
        if (!(v == v_)) {
            v_ = std::move(v);
            SceneChanges::Content();
        }
        return *this;
    }

    const T& value() const { return v_; }
    operator const T&() const { return v_; } // NOLINT: reads as the plain value
    const T& operator*() const { return v_; }
    const T* operator->() const { return &v_; }
    template <class U>
    bool operator==(const U& other) const requires requires(const T& a, const U& b) {
        a == b;
    }
    { return v_ == other; }
    bool operator==(const Drawn& other) const { return v_ == other.v_; }

private:
    T v_{};
};

// A drawn pointer reads through to what it points at.
template <class T>
class Drawn<std::shared_ptr<T>> {
public:
    Drawn() = default;
    Drawn(std::shared_ptr<T> p) : p_(std::move(p)) {} // NOLINT: as the plain pointer

    Drawn& operator=(std::shared_ptr<T> p) {
        if (p != p_) {
            p_ = std::move(p);
            SceneChanges::Content();
        }
        return *this;
    }

    const std::shared_ptr<T>& value() const { return p_; }
    operator const std::shared_ptr<T>&() const { return p_; } // NOLINT: reads as the pointer
    T* get() const { return p_.get(); }
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const std::shared_ptr<T>& other) const { return p_ == other; }
    bool operator==(const Drawn& other) const { return p_ == other.p_; }

private:
    std::shared_ptr<T> p_;
};

} // namespace engine
