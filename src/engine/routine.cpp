/*
 * Runs coroutines across frames. A wait function fills a RoutineWait, and co_await moves it into
 * the coroutine's promise, where the scheduler reads it on later passes. Start takes the handle
 * over from the Routine and resumes it at once; ResumeTimed and ResumeEndOfFrame then carry it
 * from wait to wait. Stopping or finishing only marks an entry as cancelled, and Sweep frees
 * marked entries once depth_ is back at zero, so a routine may stop itself while it runs.
 */
#include "engine/routine.h"

#include <algorithm>
#include <exception>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

// Called while the coroutine's exception is still being handled, so it can be thrown again here to
// find its type. After logging, the coroutine goes on to its final suspend and counts as done.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log().Write(LogType::Exception, std::string("routine: ") + e.what());
    } catch (...) {
        log().Write(LogType::Exception, "routine: unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // A coroutine handle frees nothing by itself, so the frame held until now must be
        // destroyed before the handle is overwritten.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
    // Ready compares this frame number with the current one, which holds the routine back until a
    // later frame.
    wait.frame = time().frameCount;
    h.promise().wait = std::move(wait);
}
} // namespace detail

detail::WaitAwaiter WaitForSeconds(double seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Seconds;
    // The deadline is fixed when the wait is created: at time 10, a wait of 1.5 ends at 11.5.
    w.until = time().time + seconds;
    return {std::move(w)};
}

detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealSeconds;
    w.until = time().unscaledTime + seconds;
    return {std::move(w)};
}

detail::WaitAwaiter NextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    return {std::move(w)};
}

detail::WaitAwaiter EndOfFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::EndOfFrame;
    return {std::move(w)};
}

detail::WaitAwaiter Until(std::function<bool()> pred) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.pred = std::move(pred);
    return {std::move(w)};
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineId RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    // Release empties the Routine, so its destructor leaves the frame alone and the entry becomes
    // its owner. Ids count from 1, which leaves 0 to mean that nothing was started.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineId id = next_++;
    entries_.push_back(Entry{id, Ref<Behaviour>(owner), h});
    // A routine runs at once up to its first wait, as the caller expects.
    Run(entries_.size() - 1);
    return id;
}

void RoutineScheduler::Run(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    ++depth_;
    h.resume();
    --depth_;
    // The vector may have grown while the routine ran; find the entry again by handle.
    if (h.done()) {
        for (auto& e : entries_)
            if (e.handle == h) e.cancelled = true;
    }
    Sweep();
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) e.cancelled = true;
    Sweep();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    // Entries whose owner is already gone are cancelled along with those of the given owner.
    for (auto& e : entries_)
        if (e.owner.get() == owner || !e.owner) e.cancelled = true;
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Frames of running routines must stay alive until they return to us.
    if (depth_ > 0) return;
    // remove_if tests each entry exactly once, so destroying the frame inside the test cannot
    // happen twice.
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        if (!e.cancelled) return false;
        Routine::Handle h = e.handle;
        h.destroy();
        return true;
    });
    entries_.erase(it, entries_.end());
}

bool RoutineScheduler::Ready(const RoutineWait& w) const {
    const Time& t = time();
    if (t.frameCount <= w.frame) return false; // never in the frame it suspended
    switch (w.kind) {
    case RoutineWait::Kind::Seconds:
        // The small margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 and
        // still meet a deadline of 1.0.
        return t.time + 1e-9 >= w.until;
    case RoutineWait::Kind::RealSeconds:
        return t.unscaledTime + 1e-9 >= w.until;
    case RoutineWait::Kind::NextFrame:
    case RoutineWait::Kind::None:
        return true;
    case RoutineWait::Kind::Until:
        return !w.pred || w.pred();
    case RoutineWait::Kind::EndOfFrame:
        return false;
    }
    return false;
}

void RoutineScheduler::ResumeTimed() {
    // Routines started during this pass land behind n and wait for the next pass, having already
    // run to their first wait in Start.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled) continue;
        if (!e.owner) {
            e.cancelled = true;
            continue;
        }
        Behaviour* b = e.owner.get();
        if (!b->gameObject()->activeInHierarchy()) continue;
        const RoutineWait& w = e.handle.promise().wait;
        if (w.kind == RoutineWait::Kind::EndOfFrame || !Ready(w)) continue;
        // The routine may start others and so move the entries: hold the handle, not the entry.
        Routine::Handle h = e.handle;
        ++depth_;
        h.resume();
        --depth_;
        // Index i still names the same entry, because Sweep erases nothing while depth_ is above
        // zero and Start only appends.
        if (entries_[i].handle.done()) entries_[i].cancelled = true;
    }
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled || !e.owner) continue;
        // The suspension frame is not checked here, so a routine that began this wait earlier in
        // the frame resumes in the same frame.
        if (e.handle.promise().wait.kind != RoutineWait::Kind::EndOfFrame) continue;
        Routine::Handle h = e.handle;
        ++depth_;
        h.resume();
        --depth_;
        if (entries_[i].handle.done()) entries_[i].cancelled = true;
    }
    Sweep();
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        e.handle.destroy();
    entries_.clear();
}

} // namespace engine
