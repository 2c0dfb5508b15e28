/*
 * Moves a cursor between the free spots of a list and maps key names to actions. Step, Nearest and
 * First are plain searches that return an index or -1; Cursor keeps the chosen index and its last
 * position between calls. Move runs Follow first, so a step starts from a spot that is free in the
 * list just passed in.
 */
#include "puzzle/heap_cursor.h"

#include <array>
#include <limits>
#include <utility>

namespace heap_cursor {
namespace {

glm::vec2 Unit(Direction d) {
    switch (d) {
    case Direction::Left:
        return {-1.0f, 0.0f};
    case Direction::Right:
        return {1.0f, 0.0f};
    case Direction::Up:
        return {0.0f, 1.0f};
    case Direction::Down:
        break;
    }
    return {0.0f, -1.0f};
}

constexpr std::array<std::pair<std::string_view, KeyAction>, 14> kKeys{{
    {"Left", KeyAction::Left},
    {"Right", KeyAction::Right},
    {"Up", KeyAction::Up},
    {"Down", KeyAction::Down},
    {"Return", KeyAction::Take},
    {"Space", KeyAction::Take},
    {"1", KeyAction::Back},
    {"2", KeyAction::Find},
    {"3", KeyAction::Disrupt},
    {"4", KeyAction::Clear},
    {"Keypad1", KeyAction::Back},
    {"Keypad2", KeyAction::Find},
    {"Keypad3", KeyAction::Disrupt},
    {"Keypad4", KeyAction::Clear},
}};

// Built from kKeys at compile time, so the names ActionKeys hands out and the ones ActionOfKey
// knows can't drift apart. Static storage keeps the returned span valid.
constexpr std::array<std::string_view, kKeys.size()> kKeyNames = [] {
    std::array<std::string_view, kKeys.size()> names{};
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        names[i] = kKeys[i].first;
    return names;
}();

} // namespace

int Step(std::span<const Spot> spots, glm::vec2 from, Direction d) {
    const glm::vec2 way = Unit(d);
    int best = -1;
    float bestCost = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < spots.size(); ++i) {
        if (!spots[i].free) continue;
        const glm::vec2 delta = spots[i].at - from;
        const float along = glm::dot(delta, way);
        // The size of the 2D cross product with a unit vector: how far the spot lies off the line
        // of travel, on either side.
        const float across = std::abs(delta.x * way.y - delta.y * way.x);
        // Within 45 degrees of the way, so every spot lies one way or another, and not the
        // spot the cursor is on.
        if (along <= 0.5f || across > along) continue;
        // A spot 10 ahead and 4 aside costs 18 and loses to one 15 straight ahead, though it is
        // nearer. On equal cost the earlier spot wins.
        const float cost = along + 2.0f * across;
        if (cost < bestCost) {
            bestCost = cost;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int Nearest(std::span<const Spot> spots, glm::vec2 at) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < spots.size(); ++i) {
        if (!spots[i].free) continue;
        const glm::vec2 delta = spots[i].at - at;
        // Squared distance orders the spots the same way, so no root is needed.
        const float distance = glm::dot(delta, delta);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int First(std::span<const Spot> spots) {
    glm::vec2 sum(0.0f);
    int n = 0;
    for (const Spot& s : spots)
        if (s.free) {
            sum += s.at;
            ++n;
        }
    return n == 0 ? -1 : Nearest(spots, sum / static_cast<float>(n));
}

KeyAction ActionOfKey(std::string_view key) {
    for (const auto& [name, action] : kKeys)
        if (name == key) return action;
    return KeyAction::None;
}

std::span<const std::string_view> ActionKeys() {
    return kKeyNames;
}

void Cursor::Follow(std::span<const Spot> spots) {
    // The list may have shrunk since the last call; an index past its end counts as no spot.
    if (spot_ >= static_cast<int>(spots.size())) spot_ = -1;
    if (spot_ >= 0 && spots[static_cast<std::size_t>(spot_)].free) {
        at_ = spots[static_cast<std::size_t>(spot_)].at;
        return;
    }
    // at_ still holds the place of the spot that was lost, so the search starts from there.
    const int next = spot_ < 0 ? First(spots) : Nearest(spots, at_);
    if (next < 0) return;
    spot_ = next;
    at_ = spots[static_cast<std::size_t>(next)].at;
}

bool Cursor::Move(std::span<const Spot> spots, Direction d) {
    Follow(spots);
    if (spot_ < 0) return false;
    const int next = Step(spots, at_, d);
    if (next < 0) return false;
    spot_ = next;
    at_ = spots[static_cast<std::size_t>(next)].at;
    return true;
}

} // namespace heap_cursor
