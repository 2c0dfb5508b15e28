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

// Whether a back end gives a key this name (spelt just so): "A".."Z", "0".."9",
// "F1".."F12", "Escape", "Back", "Space", "Return", "Backspace", "Tab", "Delete", "Left",
// "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown", "LeftShift", "RightShift",
// "LeftControl", "RightControl", "LeftAlt", "RightAlt". "Back" is a phone's back key, where the
// back end tells it from Escape; a browser's back keys come as "Escape".
bool IsKeyName(std::string_view name);
// Those names, letters first.
const std::vector<KeyCode>& KeyNames();

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
    // It touched down this frame, even if it has lifted again since (a quick tap).
    bool landed = false;
};

// One input event, as a back end reports it or a test injects it.
struct InputEvent {
    // KeyHeld: the key is down without a press (one already down when the game took focus).
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text, KeyHeld };
    Kind kind;
    KeyCode key;             // keys
    int button = 0;          // pointer: 0 primary, 1 right, 2 middle
    int fingerId = 0;        // touch finger; the mouse is finger 0
    glm::vec2 position{0.f}; // pointer, in screen pixels, origin at the bottom left
    std::string text;        // typed text

    static InputEvent KeyDown(KeyCode key) { return Make(Kind::KeyDown, std::move(key)); }
    static InputEvent KeyUp(KeyCode key) { return Make(Kind::KeyUp, std::move(key)); }
    static InputEvent KeyHeld(KeyCode key) { return Make(Kind::KeyHeld, std::move(key)); }
    static InputEvent PointerDown(glm::vec2 p, int button = 0, int finger = 0) {
        return Pointer(Kind::PointerDown, p, button, finger);
    }
    static InputEvent PointerMove(glm::vec2 p, int finger = 0) {
        return Pointer(Kind::PointerMove, p, 0, finger);
    }
    static InputEvent PointerUp(glm::vec2 p, int button = 0, int finger = 0) {
        return Pointer(Kind::PointerUp, p, button, finger);
    }
    static InputEvent Typed(std::string t) {
        InputEvent e = Make(Kind::Text, {});
        e.text = std::move(t);
        return e;
    }

private:
    static InputEvent Make(Kind k, KeyCode key) {
        InputEvent e{};
        e.kind = k;
        e.key = std::move(key);
        return e;
    }
    static InputEvent Pointer(Kind k, glm::vec2 p, int button, int finger) {
        InputEvent e = Make(k, {});
        e.position = p;
        e.button = button;
        e.fingerId = finger;
        return e;
    }
};

// The input state of the current frame. Events queued during a frame apply at the start of
// the next one, so "went down this frame" holds for exactly one frame.
class Input {
public:
    // A move straight after another of the same finger takes its place: the input after both
    // is the later one's alone, and a fast mouse would fill the queue (and a run's recording).
    void Queue(InputEvent e);
    // What the next frame will apply.
    std::vector<InputEvent>& queued() { return queue_; }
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
