#pragma once

#include <vector>

#include "engine/object.h"
#include "puzzle/box_data_3d.h"
#include "puzzle/heap_cursor.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine
class MainMono;

// Keyboard play: the arrows move a cursor over the items nothing covers, Return or Space takes
// the one under it as a tap would, and 1 to 4 press the skills' buttons. The mouse or a finger
// hides the cursor until the next key; so does the UI's keyboard focus (Tab), which has Return
// and Space while it shows.
class KeyboardHandle {
public:
    // The cursor's ring is this much larger than the item it marks.
    static constexpr float kMarkScale = 1.55f;

    void SetCom(MainMono* com) { Com = com; }
    void Init();
    void Update_();

    // The items of the heap being played as the cursor sees them, in heap order: where the
    // main camera shows each, and whether a tap there could take it now.
    static std::vector<heap_cursor::Spot> Spots();
    // The item under the cursor while it shows, else null.
    BoxData3DPtr CursorItem() const;

    MainMono* Com = nullptr;

private:
    void Act_(heap_cursor::KeyAction action, const std::vector<heap_cursor::Spot>& spots);
    void Mark_(const std::vector<heap_cursor::Spot>& spots);

    heap_cursor::Cursor m_cursor;
    bool m_shown = false;
    // The heap the cursor was on (its map's item group), to start afresh on a new one.
    engine::Ref<engine::Transform> m_heap;
    engine::Ref<engine::SceneObject> m_mark;
};
