#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace engine {

// Where process-wide instances live, so that a test can drop them all and start a new game.
namespace statics {
// Runs `reset` (newest first) at the next ResetAll.
void OnReset(std::function<void()> reset);
void ResetAll();
} // namespace statics

// Lazily made instance of T kept in the statics store.
template <class T>
class StaticInstance {
public:
    static T& Get() {
        if (!slot()) {
            slot() = std::make_unique<T>();
            statics::OnReset([] { slot().reset(); });
        }
        return *slot();
    }
    static bool Exists() { return static_cast<bool>(slot()); }

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> s;
        return s;
    }
};

} // namespace engine
