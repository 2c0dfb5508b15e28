#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Keys by name: "A".."Z", "0".."9", "Escape", "Space", "Return", "Backspace", "F1".."F12", ...
using KeyCode = std::string;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// One input event, as a back end reports it or a test injects it.
struct InputEvent {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text };
    Kind kind;
    KeyCode key;             // keys
    int button = 0;          // pointer: 0 primary, 1 right, 2 middle
    int fingerId = 0;        // touch finger; the mouse is finger 0
    glm::vec2 position{0.f}; // pointer, in screen pixels, origin at the bottom left
    std::string text;        // typed text
};

// The input state of the current frame. Events queued during a frame apply at the start of
// the next one, so "went down this frame" holds for exactly one frame.
class Input {
public:
    void Queue(InputEvent e) { queue_.push_back(std::move(e)); }
    // Frame step 1: applies queued events, clears last frame's edges.
    void BeginFrame();

    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    glm::vec2 mousePosition() const { return pointer_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    // Text typed this frame.
    const std::string& inputString() const { return text_; }

    // Holds a key without a press edge (a key already down when the game took focus).
    void SetKeyHeld(const KeyCode& key, bool held);

private:
    std::vector<InputEvent> queue_;
    std::set<KeyCode, std::less<>> held_, down_, up_;
    bool buttons_[3] = {false, false, false};
    bool buttonsDown_[3] = {false, false, false};
    bool buttonsUp_[3] = {false, false, false};
    glm::vec2 pointer_{0.0f};
    std::vector<Touch> touches_;
    std::string text_;
};

} // namespace engine
