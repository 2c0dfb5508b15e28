#include "engine/object.h"

#include <vector>

namespace engine {
namespace {

struct Entry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Entry> entries{Entry{}}; // slot 0 is never used
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

Object::Object() {
    Table& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.entries.size());
        t.entries.push_back(Entry{});
    }
    Entry& e = t.entries[slot_];
    e.object = this;
    generation_ = e.generation;
    ++t.live;
}

Object::~Object() {
    MarkDestroyed();
}

void Object::MarkDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    Table& t = table();
    Entry& e = t.entries[slot_];
    e.object = nullptr;
    ++e.generation;
    if (e.generation == 0) e.generation = 1;
    t.free.push_back(slot_);
    --t.live;
}

namespace object_table {

Object* Lookup(std::uint32_t slot, std::uint32_t generation) {
    Table& t = table();
    if (slot >= t.entries.size()) return nullptr;
    const Entry& e = t.entries[slot];
    return e.generation == generation ? e.object : nullptr;
}

std::size_t LiveCount() {
    return table().live;
}

} // namespace object_table
} // namespace engine
