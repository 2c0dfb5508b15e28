/*
 * Moves kinds through a seven-slot array in two steps. Reserve puts a taken item beside its kind
 * and marks a finished triple as waiting but leaves it in place; Land, for an item that arrives,
 * removes the waiting triple and closes the gap. The functions keep no state of their own and rely
 * on a packed bar with equal kinds side by side. The rest answer questions about the bar for
 * skills such as back and find.
 */
#include "puzzle/bar_rule.h"

#include "puzzle/common_handle.h"

namespace bar_rule {

namespace {

BoxType At(const Slots& s, int i) {
    return s[static_cast<std::size_t>(i)];
}

BoxType& At(Slots& s, int i) {
    return s[static_cast<std::size_t>(i)];
}

// The end (one past) of the run of equal kinds that starts at i.
int RunEnd(const Slots& s, int i) {
    const BoxType kind = At(s, i);
    int end = i;
    while (end < kSlots && At(s, end) == kind)
        ++end;
    return end;
}

} // namespace

Slots Empty() {
    Slots s;
    s.fill(BoxType::nont);
    return s;
}

bool Full(const Slots& s) {
    for (BoxType k : s)
        if (k == BoxType::nont) return false;
    return true;
}

int Used(const Slots& s) {
    int n = 0;
    for (BoxType k : s)
        n += k != BoxType::nont;
    return n;
}

// With A A B in the bar, a third A finds its last slot at 1, pushes B to slot 3 and goes into slot
// 2; slots 0 to 2 then become waiting. The returned slot holds for that moment only, as later
// calls may shift it.
int Reserve(Slots& s, BoxType kind) {
    if (Full(s)) return -1;
    const int last = LastOf(s, kind);
    int at = 0;
    if (last < 0) {
        while (At(s, at) != BoxType::nont)
            ++at;
        At(s, at) = kind;
    } else {
        // The item goes right after its kind; everything behind moves one slot to the right.
        at = last + 1;
        if (at >= kSlots) return -1; // only a bar with a gap; the packing rule excludes it
        // Runs from the right end so that each kind is copied before its slot is overwritten.
        // Nothing drops off the end, since a packed bar that is not full has its last slot empty.
        for (int i = kSlots - 1; i > at; --i)
            At(s, i) = At(s, i - 1);
        At(s, at) = kind;
    }
    MarkTriple(s);
    return at;
}

void MarkTriple(Slots& s) {
    int i = 0;
    while (i < kSlots && At(s, i) != BoxType::nont) {
        const BoxType kind = At(s, i);
        const int end = RunEnd(s, i);
        if (end - i >= 3) {
            // A run that is already waiting keeps its waiting kind; either way the walk stops.
            for (int k = i; k < i + 3; ++k)
                At(s, k) = WaitTypeOf(kind);
            // Stopping at a run that already waits leaves a second triple behind it unmarked; Land
            // still finds that one by its kind.
            return;
        }
        i = end;
    }
}

Landing Land(Slots& s, BoxType kind) {
    Landing l;
    l.waitingFrom = FirstWaiting(s);
    if (l.waitingFrom >= 0) {
        l.beforeWaiting = s;
        CloseUp(s, l.waitingFrom);
    }
    // Searched after the first CloseUp, so tripleFrom is a position in the already shortened bar,
    // the one kept in beforeTriple.
    l.tripleFrom = TripleOf(s, kind);
    if (l.tripleFrom >= 0) {
        l.beforeTriple = s;
        CloseUp(s, l.tripleFrom);
    }
    l.full = Full(s);
    l.threeInARow = HasThreeInARow(s);
    return l;
}

int FirstWaiting(const Slots& s) {
    for (int i = 0; i < kSlots; ++i)
        if (IsWaitType(At(s, i))) return i;
    return -1;
}

void CloseUp(Slots& s, int start) {
    // With start 2, slots 2 and 3 take the kinds of 5 and 6, and slots 4 to 6 become empty.
    for (int i = start; i < kSlots; ++i)
        At(s, i) = i + 3 < kSlots ? At(s, i + 3) : BoxType::nont;
}

int TripleOf(const Slots& s, BoxType kind) {
    int found = 0;
    // The result i - 2 is the first of the three only because equal kinds are neighbours.
    for (int i = 0; i < kSlots; ++i)
        if (At(s, i) == kind && ++found == 3) return i - 2;
    return -1;
}

bool HasThreeInARow(const Slots& s) {
    for (int i = 0; i + 2 < kSlots; ++i) {
        const BoxType k = At(s, i);
        if (k != BoxType::nont && At(s, i + 1) == k && At(s, i + 2) == k) return true;
    }
    return false;
}

void TakeOut(Slots& s, int start) {
    for (int i = start; i < kSlots; ++i)
        At(s, i) = i + 1 < kSlots ? At(s, i + 1) : BoxType::nont;
}

int CountOf(const Slots& s, BoxType kind) {
    int n = 0;
    for (BoxType k : s)
        n += k == kind;
    return n;
}

int LastOf(const Slots& s, BoxType kind) {
    for (int i = kSlots - 1; i >= 0; --i)
        if (At(s, i) == kind) return i;
    return -1;
}

int LatestInBar(const Slots& s, std::span<const BoxType> landed) {
    for (std::size_t i = landed.size(); i-- > 0;)
        if (CountOf(s, landed[i]) > 0) return static_cast<int>(i);
    return -1;
}

int FindCount(const Slots& s, BoxType kind) {
    // A kind absent from the bar lacks 3, and one with three or more lacks 0 or less; both give 0.
    const int lacking = 3 - CountOf(s, kind);
    return lacking == 1 || lacking == 2 ? lacking : 0;
}

ClearList ClearListOf(const Slots& s) {
    ClearList out;
    if (At(s, 0) == BoxType::nont) {
        out.emptyBar = true;
        return out;
    }
    int i = 0;
    while (i < kSlots && At(s, i) != BoxType::nont) {
        const BoxType kind = At(s, i);
        const int end = RunEnd(s, i);
        // A bar of A A B C C asks the heap for A, B, B, C.
        if (end - i == 1)
            out.kinds.insert(out.kinds.end(), 2, kind);
        else if (end - i == 2)
            out.kinds.push_back(kind);
        else
            out.longRun = true;
        i = end;
    }
    for (int k = i; k < kSlots; ++k)
        if (At(s, k) != BoxType::nont) {
            out.gapFilled = true;
            break;
        }
    return out;
}

} // namespace bar_rule
