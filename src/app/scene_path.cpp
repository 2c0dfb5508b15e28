/*
 * Turns scene objects into paths and paths back into objects. Segment and NameChildrenOf both
 * number namesakes in sibling order, the order in which Nth counts them, so a written path leads
 * Step back to the same object. ScenePath works out one path afresh, while ScenePaths fills a
 * cache a whole set of siblings at a time and does not refresh it when the scene changes.
 */
#include "app/scene_path.h"

#include <charconv>
#include <map>

#include "engine/scene_object.h"
#include "engine/world.h"

namespace {

// The children of `parent`, or the scene roots when it is absent.
struct Siblings {
    const engine::World& world;
    const engine::SceneObject* parent;

    int count() const { return parent ? parent->childCount() : static_cast<int>(world.roots().size()); }
    engine::SceneObject* at(int i) const {
        return parent ? parent->child(i) : world.roots()[static_cast<std::size_t>(i)].get();
    }
    // The k-th of them named `name`, counted from 0.
    engine::SceneObject* Nth(std::string_view name, int k) const {
        // The count goes down only on a matching name, because && leaves k-- alone otherwise.
        for (int i = 0; i < count(); ++i)
            if (at(i)->name() == name && k-- == 0) return at(i);
        return nullptr;
    }
};

engine::SceneObject* Step(const Siblings& list, std::string_view segment) {
    // The whole segment is tried as a name first, so an object really called "item[1]" is found
    // before the second "item".
    if (engine::SceneObject* plain = list.Nth(segment, 0)) return plain;
    const std::size_t open = segment.rfind('[');
    // At least one digit must stand between the brackets: "item[1]" has open = 4 and size 7, just
    // enough, and "item[]" is refused.
    if (open == std::string_view::npos || segment.size() < open + 3 || segment.back() != ']') return nullptr;
    const std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    int k = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    // The number must use up all the digits, so "[1x]" fails, and the sign check is needed because
    // from_chars accepts a minus.
    if (ec != std::errc() || end != digits.data() + digits.size() || k < 0) return nullptr;
    return list.Nth(segment.substr(0, open), k);
}

std::string Segment(const engine::World& world, const engine::SceneObject& o) {
    const Siblings list{world, o.parent()};
    int before = 0;
    for (int i = 0; i < list.count() && list.at(i) != &o; ++i)
        if (list.at(i)->name() == o.name()) ++before;
    return before == 0 ? o.name() : o.name() + "[" + std::to_string(before) + "]";
}

} // namespace

std::string ScenePath(const engine::World& world, const engine::SceneObject& o) {
    const std::string own = Segment(world, o);
    return o.parent() ? ScenePath(world, *o.parent()) + "/" + own : own;
}

const std::string& ScenePaths::Of(const engine::SceneObject& o) {
    auto it = paths_.find(&o);
    if (it == paths_.end()) {
        // Names the object together with its siblings. This calls Of for the parent, so an unseen
        // object fills the cache from the roots down to its own level.
        NameChildrenOf(o.parent());
        it = paths_.find(&o);
    }
    return it->second;
}

void ScenePaths::NameChildrenOf(const engine::SceneObject* parent) {
    const std::string prefix = parent ? Of(*parent) + "/" : std::string();
    const Siblings list{world_, parent};
    std::map<std::string_view, int> namesakes;
    for (int i = 0; i < list.count(); ++i) {
        const engine::SceneObject& child = *list.at(i);
        const int before = namesakes[child.name()]++;
        paths_.emplace(&child, before == 0 ? prefix + child.name()
                                           : prefix + child.name() + "[" + std::to_string(before) + "]");
    }
}

engine::SceneObject* FindByScenePath(const engine::World& world, std::string_view path) {
    // A null parent makes the first segment search the scene roots.
    const engine::SceneObject* parent = nullptr;
    while (true) {
        const std::size_t slash = path.find('/');
        engine::SceneObject* at = Step(Siblings{world, parent}, path.substr(0, slash));
        if (!at || slash == std::string_view::npos) return at;
        parent = at;
        path.remove_prefix(slash + 1);
    }
}
