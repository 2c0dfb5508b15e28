#include "monkey/item_ledger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/scene_object.h"
#include "puzzle/box_handle.h"
#include "puzzle/box_type.h"
#include "puzzle/slot_bar.h"

namespace monkey {

namespace {

constexpr int kKinds = 30;    // A1 to F5; the waiting kinds and nont come after
constexpr int kLetters = 6;   // a kind's letter is its value % 6; wA + letter is its waiting kind
constexpr int kAllTypes = 37; // every BoxType, nont included

enum class Seen { Heap, Flying, Back, Gone, Broken };

// What an item's own flags say of it: in the heap (takeable and shown), flying to the bar
// (shown, not takeable), flying back (shown, neither takeable nor flying to the bar), or gone
// (hidden: in the bar or removed). Anything else is no place at all.
Seen SeenOf(const BoxData3D& d) {
    const engine::Transform* t = d.tran.get();
    if (!t) return Seen::Broken;
    const bool shown = t->gameObject()->activeSelf();
    if (d.activity && !d.flying && shown) return Seen::Heap;
    if (!d.activity && d.flying && shown) return Seen::Flying;
    if (!d.activity && !d.flying && shown) return Seen::Back;
    if (!d.activity && !d.flying && !shown) return Seen::Gone;
    return Seen::Broken;
}

std::string Describe(const std::vector<BoxData3DPtr>& heap, std::size_t i) {
    const BoxData3D& d = *heap[i];
    const engine::Transform* t = d.tran.get();
    std::string s = "item " + std::to_string(i) + " (" + BoxTypeName(d.type);
    if (t) s += ", " + t->gameObject()->path();
    s += ", activity=" + std::string(d.activity ? "true" : "false") +
         ", flying=" + (d.flying ? "true" : "false") +
         ", shown=" + (t && t->gameObject()->activeSelf() ? "true" : "false") + ")";
    return s;
}

std::string Slots(const PanelBoxHandle& bar) {
    std::string s = "[";
    for (std::size_t i = 0; i < bar.m_listBox.size(); ++i)
        s += (i ? " " : "") + BoxTypeName(bar.m_listBox[i].type);
    return s + "]";
}

int FramesFor(double seconds, double step) {
    // The frame its time is up in, and one more for a flight started late in a frame.
    return static_cast<int>(std::ceil(seconds / step - 1e-9)) + 2;
}

} // namespace

ItemLedger::ItemLedger(double step)
    : flightFrames_(FramesFor(BoxHandle::kFlightSeconds, step)),
      returnFrames_(FramesFor(BoxHandle::kReturnSeconds, step)) {}

const char* ItemLedger::Name(Place p) {
    switch (p) {
    case Place::Heap:
        return "in the heap";
    case Place::ToBar:
        return "flying to the bar";
    case Place::InBar:
        return "in the bar";
    case Place::Back:
        return "flying back to the heap";
    case Place::Removed:
        return "removed";
    }
    return "?";
}

void ItemLedger::Forget() {
    first_.reset();
    size_ = 0;
    entries_.clear();
}

std::optional<Violation> ItemLedger::Follow(const std::vector<BoxData3DPtr>* heap,
                                            const PanelBoxHandle* bar) {
    if (!heap) {
        Forget();
        // Between levels the bar holds nothing: the level's end emptied it.
        if (bar)
            for (const BoxData& slot : bar->m_listBox)
                if (slot.type != BoxType::nont)
                    return Broke("bar-kinds", "no level is being played, yet the bar holds " + Slots(*bar));
        return std::nullopt;
    }
    // A new list is a new level: every item starts in the heap.
    if (heap->size() != size_ || (heap->empty() ? false : first_.lock() != heap->front())) {
        entries_.assign(heap->size(), Entry{});
        size_ = heap->size();
        first_ = heap->empty() ? std::weak_ptr<BoxData3D>() : std::weak_ptr<BoxData3D>(heap->front());
    }
    if (auto v = Move(*heap)) return v;
    if (bar) return HoldBar(*heap, *bar);
    return std::nullopt;
}

std::optional<Violation> ItemLedger::Move(const std::vector<BoxData3DPtr>& heap) {
    std::vector<std::size_t> cameBack; // removed as far as the ledger knows, now flying back
    for (std::size_t i = 0; i < heap.size(); ++i) {
        Entry& e = entries_[i];
        const Seen seen = SeenOf(*heap[i]);
        if (seen == Seen::Broken)
            return Broke("item-place",
                         Describe(heap, i) + " is in no place: not in the heap, not flying, not gone");
        const Place was = e.place;
        auto wrong = [&](const char* now) {
            return Broke("item-place", Describe(heap, i) + " was " + Name(was) + " and is now " + now);
        };
        switch (was) {
        case Place::Heap:
            if (seen == Seen::Flying) {
                e.place = Place::ToBar;
                e.slot = true;
                e.taken = ++taken_;
            } else if (seen == Seen::Gone) {
                e.place = Place::Removed; // the clear skill takes it straight from the heap
            } else if (seen == Seen::Back) {
                return wrong("flying back without having been in the bar");
            }
            break;
        case Place::ToBar:
            if (seen == Seen::Gone) {
                // It landed; a triple that left while it flew may have taken it along.
                e.place = e.slot ? Place::InBar : Place::Removed;
            } else if (seen != Seen::Flying) {
                return wrong(seen == Seen::Heap ? "back in the heap without landing"
                                                : "flying back without landing");
            }
            break;
        case Place::InBar:
            if (seen == Seen::Back) {
                e.place = Place::Back;
                e.slot = false;
            } else if (seen != Seen::Gone) {
                return wrong(seen == Seen::Heap ? "in the heap without a flight back"
                                                : "flying to the bar again");
            }
            break;
        case Place::Back:
            if (seen == Seen::Heap) {
                e.place = Place::Heap;
            } else if (seen != Seen::Back) {
                return wrong(seen == Seen::Gone ? "gone before its flight back ended" : "flying to the bar");
            }
            break;
        case Place::Removed:
            if (seen == Seen::Back) {
                cameBack.push_back(i);
            } else if (seen != Seen::Gone) {
                return wrong(seen == Seen::Heap ? "in the heap again" : "flying to the bar");
            }
            break;
        }
        e.frames = e.place == was ? e.frames + 1 : 0;
        if (e.place == Place::ToBar && e.frames > flightFrames_)
            return Broke("item-place", Describe(heap, i) + " still flies to the bar " +
                                           std::to_string(e.frames) +
                                           " frames after it was taken; a flight lasts " +
                                           std::to_string(BoxHandle::kFlightSeconds) + " s");
        if (e.place == Place::Back && e.frames > returnFrames_)
            return Broke("item-place", Describe(heap, i) + " still flies back " + std::to_string(e.frames) +
                                           " frames after it left the bar; a flight back lasts " +
                                           std::to_string(BoxHandle::kReturnSeconds) + " s");
    }
    // Items of one kind are alike in the bar: which of them a triple took the ledger only
    // guessed. One the game still had in the bar comes back; another of its kind went instead.
    for (std::size_t i : cameBack) {
        bool swapped = false;
        for (std::size_t j = 0; j < heap.size() && !swapped; ++j) {
            if (entries_[j].place != Place::InBar || heap[j]->type != heap[i]->type) continue;
            entries_[j].place = Place::Removed;
            entries_[j].slot = false;
            entries_[i].place = Place::Back;
            entries_[i].frames = 0;
            swapped = true;
        }
        if (!swapped)
            return Broke("item-place",
                         Describe(heap, i) +
                             " flies back from the bar, but no item of its kind was left in the bar");
    }
    return std::nullopt;
}

void ItemLedger::RemoveThree(const std::vector<BoxData3DPtr>& heap, int kind) {
    for (int n = 0; n < 3; ++n) {
        std::size_t pick = heap.size();
        for (std::size_t i = 0; i < heap.size(); ++i) {
            const Entry& e = entries_[i];
            if (!e.slot || static_cast<int>(heap[i]->type) != kind) continue;
            if (pick == heap.size() || e.taken < entries_[pick].taken) pick = i;
        }
        if (pick == heap.size()) return;
        entries_[pick].slot = false;
        if (entries_[pick].place == Place::InBar) entries_[pick].place = Place::Removed;
    }
}

std::optional<Violation> ItemLedger::HoldBar(const std::vector<BoxData3DPtr>& heap,
                                             const PanelBoxHandle& bar) {
    const std::vector<BoxData>& slots = bar.m_listBox;
    if (slots.size() != static_cast<std::size_t>(PanelBoxHandle::kSlots))
        return Broke("bar-shape", "the bar has " + std::to_string(slots.size()) + " slots");

    // The shape: the occupied slots form a block from slot 0, and a kind's slots lie side by side.
    std::array<bool, kAllTypes> ended{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const BoxType k = slots[i].type;
        const int v = static_cast<int>(k);
        if (v < 0 || v >= kAllTypes)
            return Broke("bar-shape", "slot " + std::to_string(i) + " holds no kind");
        if (i > 0 && slots[i - 1].type == BoxType::nont && k != BoxType::nont)
            return Broke("bar-shape", "a slot after an empty one holds a kind: " + Slots(bar));
        if (k == BoxType::nont) continue;
        const bool continues = i > 0 && slots[i - 1].type == k;
        if (!continues && ended[static_cast<std::size_t>(v)] && !IsWaitType(k))
            return Broke("bar-shape", BoxTypeName(k) + " lies in two places: " + Slots(bar));
        ended[static_cast<std::size_t>(v)] = true;
    }

    std::array<int, kAllTypes> held{}; // slots by kind
    for (const BoxData& slot : slots)
        ++held[static_cast<std::size_t>(slot.type)];
    std::array<int, kKinds> owed{}; // items with a slot, by kind
    for (std::size_t i = 0; i < heap.size(); ++i) {
        if (!entries_[i].slot) continue;
        const int v = static_cast<int>(heap[i]->type);
        if (v < 0 || v >= kKinds)
            return Broke("bar-kinds", Describe(heap, i) + " has a slot but no kind an item may have");
        ++owed[static_cast<std::size_t>(v)];
    }

    // A waiting slot (wA...) stands for an item of its letter whose triple is about to break.
    auto rest = [&](int k) { return owed[static_cast<std::size_t>(k)] - held[static_cast<std::size_t>(k)]; };
    auto excess = [&](int letter) {
        int n = -held[static_cast<std::size_t>(static_cast<int>(BoxType::wA) + letter)];
        for (int k = letter; k < kKinds; k += kLetters)
            n += rest(k);
        return n;
    };
    // Items with a slot that the bar no longer shows left it as a triple; those taken first go.
    for (int letter = 0; letter < kLetters; ++letter) {
        while (excess(letter) >= 3) {
            int best = -1;
            long long bestTaken = std::numeric_limits<long long>::max();
            for (int k = letter; k < kKinds; k += kLetters) {
                if (rest(k) < 3) continue;
                for (std::size_t i = 0; i < heap.size(); ++i)
                    if (entries_[i].slot && static_cast<int>(heap[i]->type) == k &&
                        entries_[i].taken < bestTaken) {
                        bestTaken = entries_[i].taken;
                        best = k;
                    }
            }
            if (best < 0) break;
            RemoveThree(heap, best);
            owed[static_cast<std::size_t>(best)] -= 3;
        }
    }

    // An empty bar that no triple explains was reset (the clear skill, a win, a revive):
    // whatever was in it is gone.
    const bool anySlot = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.slot; });
    if (held[static_cast<std::size_t>(BoxType::nont)] == PanelBoxHandle::kSlots && anySlot) {
        for (std::size_t i = 0; i < heap.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.slot) continue;
            if (e.place == Place::ToBar)
                return Broke("bar-kinds", "the bar was emptied while " + Describe(heap, i) +
                                              " flew to it: its slot is gone and it lands in none");
            e.slot = false;
            e.place = Place::Removed;
        }
        return std::nullopt;
    }

    for (int k = 0; k < kKinds; ++k) {
        // Every slot of a kind is an item of that kind; the items beyond them wait in threes.
        if (rest(k) >= 0 && rest(k) % 3 == 0) continue;
        return Broke("bar-kinds", "the bar " + Slots(bar) + " holds " +
                                      std::to_string(held[static_cast<std::size_t>(k)]) + " of " +
                                      BoxTypeName(static_cast<BoxType>(k)) + ", but " +
                                      std::to_string(owed[static_cast<std::size_t>(k)]) +
                                      " items of that kind are in it or on their way");
    }
    for (int letter = 0; letter < kLetters; ++letter)
        if (excess(letter) != 0)
            return Broke(
                "bar-kinds",
                "the bar " + Slots(bar) + " has " +
                    std::to_string(held[static_cast<std::size_t>(static_cast<int>(BoxType::wA) + letter)]) +
                    " waiting slots of letter " + std::string(1, static_cast<char>('A' + letter)) +
                    ", but the items of that letter in it or on their way leave " +
                    std::to_string(excess(letter) +
                                   held[static_cast<std::size_t>(static_cast<int>(BoxType::wA) + letter)]) +
                    " for them");

    // Once nothing flies to the bar, every triple has broken.
    for (const Entry& e : entries_)
        if (e.place == Place::ToBar) return std::nullopt;
    for (int v = 0; v < kAllTypes; ++v) {
        const BoxType k = static_cast<BoxType>(v);
        if (k == BoxType::nont) continue;
        if (IsWaitType(k) ? held[static_cast<std::size_t>(v)] > 0 : held[static_cast<std::size_t>(v)] >= 3)
            return Broke("bar-triple", "nothing flies, yet the bar " + Slots(bar) + " keeps three of a kind");
    }
    return std::nullopt;
}

} // namespace monkey
