/*
 * Turns queued input events into the state that one frame reads. Queue collects events, BeginFrame
 * clears the last frame's edges and text, replays the queue in order and empties it, and the
 * getters answer from the result without changing it. Held keys, held buttons, resting touches and
 * the pointer position carry over between frames. The key name list stands apart: events are not
 * checked against it.
 */
#include "engine/input.h"

#include <algorithm>

namespace engine {

// Built once, on the first call, so the returned reference stays good for the rest of the run.
const std::vector<KeyCode>& KeyNames() {
    static const std::vector<KeyCode> names = [] {
        std::vector<KeyCode> n;
        for (char c = 'A'; c <= 'Z'; ++c)
            n.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c)
            n.emplace_back(1, c);
        for (int f = 1; f <= 12; ++f)
            n.push_back("F" + std::to_string(f));
        for (const char* named :
             {"Escape",   "Back",      "Space",      "Return",      "Backspace",    "Tab",     "Delete",
              "Left",     "Right",     "Up",         "Down",        "Home",         "End",     "PageUp",
              "PageDown", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt"})
            n.emplace_back(named);
        return n;
    }();
    return names;
}

bool IsKeyName(std::string_view name) {
    const std::vector<KeyCode>& names = KeyNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void Input::Queue(InputEvent e) {
    // Only the last queued event is compared, so move, press, move stays three events and the
    // press keeps its place in the order.
    if (e.kind == InputEvent::Kind::PointerMove && !queue_.empty() &&
        queue_.back().kind == InputEvent::Kind::PointerMove && queue_.back().fingerId == e.fingerId) {
        queue_.back() = std::move(e);
        return;
    }
    queue_.push_back(std::move(e));
}

void Input::BeginFrame() {
    down_.clear();
    up_.clear();
    text_.clear();
    for (int i = 0; i < 3; ++i)
        buttonsDown_[i] = buttonsUp_[i] = false;
    // Touches that ended last frame are gone; the rest stand still unless they move.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Must follow the erase: once phases are overwritten, an ended touch looks like a resting one.
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.landed = false;
    }

    auto touch = [this](int finger) -> Touch* {
        for (auto& t : touches_)
            if (t.fingerId == finger) return &t;
        return nullptr;
    };

    for (const InputEvent& e : queue_) {
        switch (e.kind) {
        case InputEvent::Kind::KeyDown:
            // A repeated KeyDown of a held key makes no new edge. KeyDown then KeyUp in one queue
            // leaves the key in both down_ and up_ but not in held_, so a quick tap still shows.
            if (!held_.count(e.key)) down_.insert(e.key);
            held_.insert(e.key);
            break;
        case InputEvent::Kind::KeyHeld:
            held_.insert(e.key);
            break;
        case InputEvent::Kind::KeyUp:
            // Erasing a key that is not held returns 0, so a stray release makes no up edge.
            if (held_.erase(e.key)) up_.insert(e.key);
            break;
        case InputEvent::Kind::PointerDown: {
            // Keeps the index inside the three-element arrays: button 7 counts as 2, and -1 as 0.
            int b = std::clamp(e.button, 0, 2);
            if (!buttons_[b]) buttonsDown_[b] = true;
            buttons_[b] = true;
            pointer_ = e.position;
            if (b == 0) {
                // A finger that lifts and lands again within one queue reuses its entry, so
                // touches_ holds one entry per finger.
                if (Touch* t = touch(e.fingerId)) {
                    t->position = e.position;
                    t->phase = TouchPhase::Began;
                    t->landed = true;
                } else {
                    touches_.push_back(Touch{e.fingerId, e.position, TouchPhase::Began, true});
                }
            }
            break;
        }
        case InputEvent::Kind::PointerMove:
            pointer_ = e.position;
            if (Touch* t = touch(e.fingerId)) {
                t->position = e.position;
                // Began outranks Moved, so a touch that lands and slides in the same frame still
                // reports its start.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            break;
        case InputEvent::Kind::PointerUp: {
            int b = std::clamp(e.button, 0, 2);
            if (buttons_[b]) buttonsUp_[b] = true;
            buttons_[b] = false;
            pointer_ = e.position;
            if (b == 0)
                if (Touch* t = touch(e.fingerId)) {
                    t->position = e.position;
                    // The entry stays readable for this frame and goes at the next BeginFrame;
                    // landed is left as it is, so a tap within one frame shows as both landed and
                    // Ended.
                    t->phase = TouchPhase::Ended;
                }
            break;
        }
        case InputEvent::Kind::Text:
            text_ += e.text;
            break;
        }
    }
    queue_.clear();
}

bool Input::GetKey(std::string_view key) const {
    return held_.find(key) != held_.end();
}
bool Input::GetKeyDown(std::string_view key) const {
    return down_.find(key) != down_.end();
}
bool Input::GetKeyUp(std::string_view key) const {
    return up_.find(key) != up_.end();
}

bool Input::GetMouseButton(int b) const {
    return b >= 0 && b < 3 && buttons_[b];
}
bool Input::GetMouseButtonDown(int b) const {
    return b >= 0 && b < 3 && buttonsDown_[b];
}
bool Input::GetMouseButtonUp(int b) const {
    return b >= 0 && b < 3 && buttonsUp_[b];
}

// Takes effect at once, bypassing the queue.
void Input::SetKeyHeld(const KeyCode& key, bool held) {
    if (held)
        held_.insert(key);
    else
        held_.erase(key);
}

} // namespace engine
