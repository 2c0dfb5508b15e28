/*
 * Sleeps each paced frame until a deadline that moves on by one step.
 */
#include "engine/backends/headless/headless_backend.h"

#include <thread>

namespace engine {

void HeadlessBackend::WaitForNextFrame(int) {
    if (!paced_) return;
    const auto now = std::chrono::steady_clock::now();
    const auto step =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(step_));
    // With a 0.1 s step, being over 0.4 s late starts afresh from now.
    if (next_.time_since_epoch().count() == 0 || now - next_ > step * 4) next_ = now;
    next_ += step;
    std::this_thread::sleep_until(next_);
}

} // namespace engine
