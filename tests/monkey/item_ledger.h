#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "monkey/violation.h"
#include "puzzle/box_data_3d.h"

class PanelBoxHandle;

namespace monkey {

// Where each item of the level being played is, followed from frame to frame: in the heap,
// flying to the bar, in the bar, flying back, or removed. An item's own flags tell the heap,
// the two flights and "gone" apart; which of the gone ones are still in the bar only the bar
// can tell, so the ledger keeps that itself and holds the bar's slots against it.
class ItemLedger {
public:
    explicit ItemLedger(double step);

    // After a frame: `heap` is the item field's list (null between levels), `bar` the slot bar
    // (null while the in-level panel is closed). The first rule broken, if any.
    std::optional<Violation> Follow(const std::vector<BoxData3DPtr>* heap, const PanelBoxHandle* bar);
    // A new launch: nothing of the last one is followed any further.
    void Forget();

private:
    enum class Place { Heap, ToBar, InBar, Back, Removed };
    struct Entry {
        Place place = Place::Heap;
        bool slot = false;   // holds a slot of the bar (on its way there or in it)
        long long taken = 0; // when it left the heap, in the order of taking
        int frames = 0;      // frames in the current place
    };

    static const char* Name(Place p);
    std::optional<Violation> Move(const std::vector<BoxData3DPtr>& heap);
    std::optional<Violation> HoldBar(const std::vector<BoxData3DPtr>& heap, const PanelBoxHandle& bar);
    // Three of `kind` with a slot give it up, those taken first first.
    void RemoveThree(const std::vector<BoxData3DPtr>& heap, int kind);

    int flightFrames_;
    int returnFrames_;
    std::weak_ptr<BoxData3D> first_; // the list followed, known by its first item
    std::size_t size_ = 0;
    std::vector<Entry> entries_;
    long long taken_ = 0;
};

} // namespace monkey
