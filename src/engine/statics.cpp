/*
 * Collects reset callbacks under a mutex and runs them in reverse order, each once.
 */
#include "engine/statics.h"

#include <vector>

namespace engine::statics {
namespace {
std::mutex& mutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

void OnReset(std::function<void()> reset) {
    std::lock_guard lock(mutex());
    resets().push_back(std::move(reset));
}

void ResetAll() {
    std::vector<std::function<void()>> todo;
    {
        std::lock_guard lock(mutex());
        // Swapping the list out lets callbacks run unlocked, so one may call OnReset without
        // deadlock; its entry waits for the next ResetAll.
        todo.swap(resets());
    }
    for (auto it = todo.rbegin(); it != todo.rend(); ++it)
        (*it)();
}

} // namespace engine::statics
