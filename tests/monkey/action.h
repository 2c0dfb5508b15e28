#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace monkey {

// One thing the monkey does to the game, as one line of a replay file says it:
//   wait 37                 runs 37 frames
//   tap-item 12             presses and releases where the camera shows item 12 of the heap
//   tap 540 300             presses and releases at that screen pixel (origin bottom left)
//   click Main/Canvas/...   presses and releases at the centre of that UI object
//   key Escape              presses and releases a key
//   type some text          types into the text field that has the keyboard
//   newday                  the developer key W: the next day check sees a new day
//   relaunch                the game saves and ends; a new launch starts on the same data
struct Action {
    enum class Kind { Wait, TapItem, Tap, Click, Key, Type, NewDay, Relaunch };
    Kind kind = Kind::Wait;
    long long frames = 0; // Wait
    int item = -1;        // TapItem: the index in the heap's list of items
    int x = 0;            // Tap
    int y = 0;
    std::string text; // Click: the path; Key: the key's name; Type: the text

    static Action Wait(long long frames);
    static Action TapItem(int index);
    static Action Tap(int x, int y);
    static Action Click(std::string path);
    static Action Key(std::string name);
    static Action Type(std::string text);
    static Action NewDay();
    static Action Relaunch();

    bool operator==(const Action&) const = default;
};

std::string ToLine(const Action& a);
// The action a line says; nothing, with the reason in `error`, for a line that says none.
std::optional<Action> ParseAction(std::string_view line, std::string* error = nullptr);

// The player's actions in a list: everything but the waits between them.
long long CountActions(const std::vector<Action>& actions);
// Frames the waits of a list add up to.
long long CountWaitFrames(const std::vector<Action>& actions);

} // namespace monkey
