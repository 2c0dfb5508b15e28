/*
 * Keeps flat lists of what is drawn, so that a frame whose scene structure stands can reuse them
 * without walking the tree. A rebuild walks the world's roots for meshes and particles, then each
 * canvas for its graphics. Every UI entry holds an index range into one shared button array, which
 * the greying queries read later. Entries and the pointers in them hold only while the structure
 * stands, so Refresh has to run before the lists are used.
 */
#include "engine/draw_list.h"

#include "engine/mesh_renderer.h"
#include "engine/particle_system.h"
#include "engine/scene_changes.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace engine {

bool DrawList::Refresh(const World& world) {
    // Only while the structure stands are the canvases known to be alive. Their order is a
    // plain value, not structure, so it is compared here.
    if (structure_ == SceneChanges::structure()) {
        // One changed order is enough for a rebuild, even if the sequence stays: orders 0 and 5
        // becoming 0 and 3 count.
        bool reordered = false;
        for (const auto& [canvas, order] : canvases_)
            reordered = reordered || canvas->sortOrder != order;
        if (!reordered) return false;
    }

    structure_ = SceneChanges::structure();
    meshes_.clear();
    particles_.clear();
    ui_.clear();
    buttons_.clear();
    canvases_.clear();
    for (const auto& root : world.roots())
        Collect(*root);
    for (const Canvas* canvas : Canvas::InDrawOrder()) {
        canvases_.emplace_back(canvas, canvas->sortOrder);
        if (canvas->gameObject()) CollectUi(*canvas->gameObject());
    }
    return true;
}

void DrawList::Collect(const SceneObject& o) {
    // Returning here leaves out the whole subtree, so children of an inactive object need no check
    // of their parents.
    if (!o.activeSelf() || o.destroyed()) return;
    for (const auto& c : o.components()) {
        if (c->destroyed()) continue;
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(c.get()))
            meshes_.push_back(mr);
        else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c.get()))
            particles_.push_back(ps);
    }
    for (int i = 0; i < o.childCount(); ++i)
        Collect(*o.child(i));
}

void DrawList::CollectUi(const SceneObject& o) {
    if (!o.activeSelf() || o.destroyed()) return;
    const Button* button = o.GetComponent<Button>();
    if (button) chain_.push_back(button);
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || g->destroyed()) continue;
        UiEntry e;
        if (dynamic_cast<const Image*>(g))
            e.kind = UiEntry::Kind::Image;
        else if (dynamic_cast<const RawImage*>(g))
            e.kind = UiEntry::Kind::RawImage;
        else if (dynamic_cast<const Text*>(g))
            e.kind = UiEntry::Kind::Text;
        else
            continue;
        e.graphic = g;
        // Each entry gets its own copy of the chain, since chain_ changes as the walk goes on.
        // With button B inside button A, a first graphic under B gets range 0 to 2 (A, B), and a
        // next one under A alone 2 to 3.
        e.buttonsBegin = static_cast<std::uint32_t>(buttons_.size());
        buttons_.insert(buttons_.end(), chain_.begin(), chain_.end());
        e.buttonsEnd = static_cast<std::uint32_t>(buttons_.size());
        ui_.push_back(e);
    }
    for (int i = 0; i < o.childCount(); ++i)
        CollectUi(*o.child(i));
    // Undoes the push above, so that siblings don't inherit this button; the early return comes
    // before the push and keeps the two paired.
    if (button) chain_.pop_back();
}

bool DrawList::UnderDisabledButton(const UiEntry& e) const {
    // Button state is read at each call, so a change of interactable shows without a rebuild. A
    // button that is itself switched off greys nothing.
    for (std::uint32_t i = e.buttonsBegin; i < e.buttonsEnd; ++i)
        if (buttons_[i]->enabled() && !buttons_[i]->interactable) return true;
    return false;
}

bool DrawList::Greyed(const UiEntry& e) const {
    return e.graphic->fadesWithButton && UnderDisabledButton(e);
}

} // namespace engine
