#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace engine {

namespace detail {
template <auto M>
inline constexpr char member_tag = 0;
std::uintptr_t NextLambdaId();
} // namespace detail

// A callable with identity. Two delegates made with Of<&C::M>(obj) compare equal when they
// name the same method of the same object, which is what registries keyed by "this handler"
// need. A delegate made from a lambda is equal only to its own copies.
//
// A delegate may belong to an owner: made by Of on an Object, or by Bound. Once the owner is
// gone the delegate does nothing and reads as dead, so the queues holding it (delayed calls,
// tween completions, events) drop it instead of calling into freed memory.
template <class... Args>
class Delegate {
public:
    Delegate() = default;

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_v<F&, Args...>) Delegate(F&& f)
        : fn_(std::forward<F>(f)), target_(1), method_(detail::NextLambdaId()) {}

    template <auto M, class C>
    static Delegate Of(C* obj) {
        Delegate d;
        d.fn_ = [obj](Args... args) { (obj->*M)(std::forward<Args>(args)...); };
        d.target_ = reinterpret_cast<std::uintptr_t>(obj);
        d.method_ = reinterpret_cast<std::uintptr_t>(&detail::member_tag<M>);
        if constexpr (std::is_base_of_v<Object, C>) d.Own(obj);
        return d;
    }

    // `f` runs only while `owner` lives; a null or already destroyed owner never runs it.
    template <class F>
    requires std::is_invocable_v<F&, Args...>
    static Delegate Bound(const Object* owner, F&& f) {
        Delegate d(std::forward<F>(f));
        d.Own(owner);
        return d;
    }

    void operator()(Args... args) const {
        if (fn_ && Alive()) fn_(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // False once the owner is gone; a delegate without an owner is always alive.
    bool Alive() const { return !owned_ || owner_.get() != nullptr; }

    // The owner's generation is part of the identity, so a new object at a freed one's address
    // is never taken for it.
    bool operator==(const Delegate& o) const {
        return fn_ && o.fn_ && target_ == o.target_ && method_ == o.method_ && owned_ == o.owned_ &&
               owner_ == o.owner_;
    }

    std::size_t hash() const { return std::hash<std::uintptr_t>{}(target_ * 31 + method_); }

private:
    void Own(const Object* owner) {
        owned_ = true;
        owner_ = Ref<Object>(const_cast<Object*>(owner));
    }

    std::function<void(Args...)> fn_;
    std::uintptr_t target_ = 0;
    std::uintptr_t method_ = 0;
    bool owned_ = false;
    Ref<Object> owner_;
};

using Callback = Delegate<>;

template <class... Args>
struct DelegateHash {
    std::size_t operator()(const Delegate<Args...>& d) const noexcept { return d.hash(); }
};

// A multicast list of delegates. Invoking walks the list as it stood when the call began,
// so handlers may add or remove handlers while they run.
template <class... Args>
class Event {
public:
    void Add(Delegate<Args...> d) {
        auto next = std::make_shared<std::vector<Delegate<Args...>>>(*list_);
        next->push_back(std::move(d));
        list_ = std::move(next);
    }
    // Removes the last registration equal to d, as multicast delegates do.
    bool Remove(const Delegate<Args...>& d) {
        for (std::size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == d) {
                auto next = std::make_shared<std::vector<Delegate<Args...>>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return true;
            }
        }
        return false;
    }
    void Clear() { list_ = std::make_shared<std::vector<Delegate<Args...>>>(); }
    bool Empty() const { return list_->empty(); }
    std::size_t Size() const { return list_->size(); }

    void operator()(Args... args) const {
        auto snapshot = list_;
        bool dead = false;
        for (const auto& d : *snapshot) {
            if (d.Alive())
                d(args...);
            else
                dead = true;
        }
        if (dead) DropDead();
    }

private:
    // Registrations whose owner is gone leave the list the next time it is walked.
    void DropDead() const {
        auto next = std::make_shared<std::vector<Delegate<Args...>>>(*list_);
        std::erase_if(*next, [](const Delegate<Args...>& d) { return !d.Alive(); });
        list_ = std::move(next);
    }

    mutable std::shared_ptr<std::vector<Delegate<Args...>>> list_ =
        std::make_shared<std::vector<Delegate<Args...>>>();
};

} // namespace engine
