#include "sdk/host/countdown.h"

#include <cmath>

#include "engine/engine.h"

namespace sdk_host {

void Countdown::Begin(double seconds, std::function<void(int)> tick, std::function<void()> done) {
    endsAt_ = engine::time().unscaledTime + seconds;
    tick_ = std::move(tick);
    done_ = std::move(done);
    finished_ = false;
    shown_ = -1;
    Update();
}

void Countdown::Update() {
    if (finished_) return;
    // A hair of slack, so a clock that adds up to the end exactly counts as there.
    const double left = std::max(0.0, endsAt_ - engine::time().unscaledTime - 1e-9);
    const int whole = static_cast<int>(std::ceil(left));
    if (whole != shown_) {
        shown_ = whole;
        if (tick_) tick_(whole);
    }
    if (whole == 0) {
        finished_ = true;
        if (done_) done_();
    }
}

} // namespace sdk_host
