#pragma once

#include <glm/glm.hpp>
#include <span>
#include <string_view>

// The keyboard's cursor over the heap, on plain data: each item is a spot where the screen
// shows it, free when a tap could take it now. The cursor keeps to free spots.
namespace heap_cursor {

enum class Direction { Left, Right, Up, Down };

struct Spot {
    glm::vec2 at{0.0f}; // screen pixels, y up
    bool free = false;
};

// The free spot nearest `from` that lies that way on the screen (within 45 degrees of it),
// sideways distance counting double, so the cursor keeps to its row or column while it can;
// -1 when none lies that way.
int Step(std::span<const Spot> spots, glm::vec2 from, Direction d);
// Where the cursor starts: the free spot nearest the middle of the free ones; -1 when none is.
int First(std::span<const Spot> spots);
// The free spot nearest a point; -1 when none is.
int Nearest(std::span<const Spot> spots, glm::vec2 at);

// What a key does in a level; the arrows and the taking keys are the cursor's, the digits the
// skills' buttons under the bar.
enum class KeyAction { None, Left, Right, Up, Down, Take, Back, Find, Disrupt, Clear };
KeyAction ActionOfKey(std::string_view key);
// Every key that does something, for reading them off the input.
std::span<const std::string_view> ActionKeys();

// The cursor: which spot it is on, and where that was, in the spot list of the heap it was
// last brought up to date with.
class Cursor {
public:
    // Keeps to a free spot: one that is no longer free hands the cursor to the free spot
    // nearest where it was, and with no spot yet it takes the first. With nothing free it
    // stays where it is.
    void Follow(std::span<const Spot> spots);
    // One step that way; false when no free spot lies that way.
    bool Move(std::span<const Spot> spots, Direction d);
    // A new heap: the next Follow starts afresh.
    void Reset() { spot_ = -1; }
    // The spot it is on, or -1.
    int spot() const { return spot_; }

private:
    int spot_ = -1;
    glm::vec2 at_{0.0f};
};

} // namespace heap_cursor
