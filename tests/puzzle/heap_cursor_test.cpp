// The keyboard cursor's rules on a small heap laid out on the screen, and the keys' actions.
#include <gtest/gtest.h>

#include <vector>

#include "puzzle/heap_cursor.h"

using heap_cursor::Direction;
using heap_cursor::KeyAction;
using heap_cursor::Spot;

namespace {

// Three rows a hundred pixels apart, y up. Spot 1 is covered (by 8, which lies on 4 and 1), spot 7
// too; 5 sits a little above its row.
//
//   0 (100,300)   1 (200,300) covered   2 (300,300)
//   3 (100,200)   4 (200,200)           5 (300,210)
//       6 (150,100)      7 (250,100) covered
//   8 (205,195): under 4, covered until 4 is taken
std::vector<Spot> SmallHeap() {
    return {
        {{100, 300}, true}, {{200, 300}, false}, {{300, 300}, true},  {{100, 200}, true},  {{200, 200}, true},
        {{300, 210}, true}, {{150, 100}, true},  {{250, 100}, false}, {{205, 195}, false},
    };
}

} // namespace

TEST(HeapCursor, StepsToTheNearestFreeItemThatWayKeepingToItsRow) {
    struct Case {
        const char* name;
        int from;
        Direction d;
        int to;
    };
    const Case cases[] = {
        {"right along the row", 3, Direction::Right, 4},
        {"right to the next, a little off the row", 4, Direction::Right, 5},
        {"left", 4, Direction::Left, 3},
        {"down", 0, Direction::Down, 3},
        {"down to the nearer of the row below", 4, Direction::Down, 6},
        {"past a covered item along the row, not down a row", 0, Direction::Right, 2},
        {"up past a covered item to the nearest that way, not to one nearly level", 4, Direction::Up, 0},
        {"up from a little above the row", 5, Direction::Up, 2},
        {"nothing further left", 3, Direction::Left, -1},
        {"nothing further up", 2, Direction::Up, -1},
        {"nothing right of the last of a row", 5, Direction::Right, -1},
    };
    const std::vector<Spot> heap = SmallHeap();
    for (const Case& c : cases)
        EXPECT_EQ(heap_cursor::Step(heap, heap[static_cast<std::size_t>(c.from)].at, c.d), c.to) << c.name;

    std::vector<Spot> uncovered = heap;
    uncovered[1].free = true;
    EXPECT_EQ(heap_cursor::Step(uncovered, uncovered[4].at, Direction::Up), 1) << "once free, the one above";
}

TEST(HeapCursor, StartsInTheMiddleAndMovesOnWhenItsItemLeaves) {
    std::vector<Spot> heap = SmallHeap();
    heap_cursor::Cursor cursor;
    cursor.Follow(heap);
    EXPECT_EQ(cursor.spot(), 4) << "the free item nearest the middle of the free ones";

    // Taken: the item it lay on comes free and gets the cursor.
    heap[4].free = false;
    heap[8].free = true;
    cursor.Follow(heap);
    EXPECT_EQ(cursor.spot(), 8);
    // Taken again, with nothing under it: the nearest free one to where it was.
    heap[8].free = false;
    cursor.Follow(heap);
    EXPECT_EQ(cursor.spot(), 5);

    EXPECT_TRUE(cursor.Move(heap, Direction::Up));
    EXPECT_EQ(cursor.spot(), 2);
    EXPECT_TRUE(cursor.Move(heap, Direction::Left));
    EXPECT_EQ(cursor.spot(), 0) << "past the covered one";
    EXPECT_FALSE(cursor.Move(heap, Direction::Left)) << "nothing that way";
    EXPECT_EQ(cursor.spot(), 0);

    // Covered over (the whole heap under a popup): it stays put and goes nowhere.
    std::vector<Spot> hidden = heap;
    for (Spot& s : hidden)
        s.free = false;
    cursor.Follow(hidden);
    EXPECT_EQ(cursor.spot(), 0);
    EXPECT_FALSE(cursor.Move(hidden, Direction::Right));
    cursor.Follow(heap);
    EXPECT_EQ(cursor.spot(), 0) << "back on its item once the heap shows again";

    cursor.Reset();
    cursor.Follow(heap);
    EXPECT_EQ(cursor.spot(), heap_cursor::First(heap)) << "a new heap starts in the middle";
    EXPECT_EQ(heap_cursor::First(std::vector<Spot>(hidden)), -1);
}

TEST(HeapCursor, KeysMapToTheirActions) {
    const std::pair<const char*, KeyAction> cases[] = {
        {"Left", KeyAction::Left}, {"Right", KeyAction::Right},  {"Up", KeyAction::Up},
        {"Down", KeyAction::Down}, {"Return", KeyAction::Take},  {"Space", KeyAction::Take},
        {"1", KeyAction::Back},    {"2", KeyAction::Find},       {"3", KeyAction::Disrupt},
        {"4", KeyAction::Clear},   {"Keypad1", KeyAction::Back}, {"Keypad4", KeyAction::Clear},
        {"5", KeyAction::None},    {"Tab", KeyAction::None},     {"Escape", KeyAction::None},
        {"Q", KeyAction::None},    {"left", KeyAction::None},    {"", KeyAction::None},
    };
    for (const auto& [key, action] : cases)
        EXPECT_EQ(heap_cursor::ActionOfKey(key), action) << key;
    for (std::string_view key : heap_cursor::ActionKeys())
        EXPECT_NE(heap_cursor::ActionOfKey(key), KeyAction::None) << key;
}
