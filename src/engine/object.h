#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Base of everything that lives in the scene and can be referred to by a Ref.
// The table gives each object a slot and a generation; destroying an object bumps the
// generation at once, so every Ref to it reads as missing while the memory stays valid
// until the end of the frame.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }
    bool destroyed() const { return destroyed_; }

    // Marks the object dead in the table; called by the world's destroy.
    void MarkDestroyed();

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
    bool destroyed_ = false;
};

namespace object_table {
struct Entry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct Table {
    std::vector<Entry> entries{Entry{}}; // slot 0 is never used
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};
// Made on first use and never freed, so objects that outlive static destruction still find
// it; read inline because every Ref goes through it.
inline constinit Table* g_table = nullptr;

inline Object* Lookup(std::uint32_t slot, std::uint32_t generation) {
    const Table* t = g_table;
    if (!t || slot >= t->entries.size()) return nullptr;
    const Entry& e = t->entries[slot];
    return e.generation == generation ? e.object : nullptr;
}
std::size_t LiveCount();
} // namespace object_table

// A weak handle: id plus generation. Never owns.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p && !p->destroyed()) {
            slot_ = p->slot();
            gen_ = p->generation();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (gen_ == 0) return nullptr;
        return static_cast<T*>(object_table::Lookup(slot_, gen_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Identity: two refs are equal when they were made from the same object.
    bool operator==(const Ref& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }
    std::uint64_t key() const { return (std::uint64_t(slot_) << 32) | gen_; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

} // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<std::uint64_t>{}(r.key());
    }
};
