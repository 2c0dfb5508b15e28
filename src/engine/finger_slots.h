#pragma once

#include <algorithm>
#include <cstdint>
#include <map>

namespace engine {

// The pointer numbers fingers get: a finger that touches takes the smallest number not in
// use (0 is the mouse's) and keeps it until it lifts, whatever id the platform gives it.
class FingerSlots {
public:
    // The finger's number; -1 for a finger not down unless `allocate`.
    int Slot(std::int64_t id, bool allocate) {
        if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
        if (!allocate) return -1;
        int slot = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == slot; }))
            ++slot;
        fingers_[id] = slot;
        return slot;
    }
    void Release(std::int64_t id) { fingers_.erase(id); }

private:
    std::map<std::int64_t, int> fingers_;
};

} // namespace engine
