/*
 * Hands each Object a slot in a shared table and takes it back on destruction. A freed slot is
 * reused under a changed generation, which older Refs no longer match.
 */
#include "engine/object.h"

#include <vector>

namespace engine {
namespace {

using object_table::Table;

Table& table() {
    if (!object_table::g_table) object_table::g_table = new Table;
    return *object_table::g_table;
}

} // namespace

Object::Object() {
    Table& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.entries.size());
        t.entries.push_back(object_table::Entry{});
    }
    object_table::Entry& e = t.entries[slot_];
    e.object = this;
    generation_ = e.generation;
    ++t.live;
}

Object::~Object() {
    MarkDestroyed();
}

void Object::MarkDestroyed() {
    // The destructor comes here again after an earlier explicit call; a second pass would put the
    // slot on the free list twice.
    if (destroyed_) return;
    destroyed_ = true;
    Table& t = table();
    object_table::Entry& e = t.entries[slot_];
    e.object = nullptr;
    ++e.generation;
    // Generation 0 marks an empty Ref, so the wrap-around skips it.
    if (e.generation == 0) e.generation = 1;
    t.free.push_back(slot_);
    --t.live;
}

namespace object_table {

std::size_t LiveCount() {
    return table().live;
}

} // namespace object_table
} // namespace engine
