#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"

namespace engine {

class Behaviour;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double until = 0.0;         // Seconds / RealSeconds: the clock value to reach
    std::int64_t frame = 0;     // the frame in which the routine suspended
    std::function<bool()> pred; // Until
};

// A routine: a C++20 coroutine that the engine resumes when what it awaits has come.
// Written as a function returning Routine with co_await WaitForSeconds(1) and friends.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

// Scaled game time.
detail::WaitAwaiter WaitForSeconds(double seconds);
// Real time, unaffected by the time scale.
detail::WaitAwaiter WaitForSecondsRealtime(double seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter EndOfFrame();
detail::WaitAwaiter Until(std::function<bool()> pred);

using RoutineId = std::uint64_t;

// Keeps the suspended routines and resumes them at their steps of the frame.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineId Start(Behaviour* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Behaviour* owner);
    // Frame step "routines waiting on time or the next frame".
    void ResumeTimed();
    // Frame step "routines waiting for the end of the frame".
    void ResumeEndOfFrame();
    std::size_t Count() const;
    void Clear();

private:
    struct Entry {
        RoutineId id;
        Ref<Behaviour> owner;
        Routine::Handle handle;
        bool cancelled = false;
    };
    void Run(std::size_t index);
    void Sweep();
    bool Ready(const RoutineWait& w) const;

    std::vector<Entry> entries_;
    RoutineId next_ = 1;
    int depth_ = 0;
};

} // namespace engine
