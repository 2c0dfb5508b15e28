#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"

// Carries work from other threads (the SDK library's, the ranking refresh's worker) to the
// engine's main thread. Posts from the main thread run at once; the rest run together, in posting
// order, once per frame. The queue is the program's one hand-over between threads.
class ZoThread {
public:
    using Task = std::function<void()>;

    class MainThreadDispatchHelper;

    // The dispatcher's state. It is never destroyed, so a detached worker that posts while the
    // process exits still finds a valid queue; a new game empties it instead.
    struct MainThreadDispatcher {
        std::vector<Task> msgQueue;
        std::mutex queueMutex;
        engine::Ref<MainThreadDispatchHelper> dispatchHelper; // main thread only
        std::atomic<std::thread::id> mainThread{std::thread::id()};
        // Counts games, so that work from a worker of an ended game is dropped, not run in the next.
        std::uint64_t game = 1;

        static MainThreadDispatcher& Get();
        // True while tasks wait; the helper checks it once per frame.
        static bool allowDispatch();
        // Takes the waiting tasks with one swap and runs them outside the lock. A task that throws
        // is logged as an exception and the rest of the batch still runs.
        static void dispatchMessage();
    };

    // The scene behaviour that drains the queue; it lives on a persistent object.
    class MainThreadDispatchHelper : public engine::ComponentOf<MainThreadDispatchHelper, engine::Behaviour> {
    public:
        const char* kind() const override { return "MainThreadDispatchHelper"; }
        void Awake() override;
        void OnDestroy() override;

    private:
        engine::Routine Drain();
        engine::RoutineId routine_ = 0;
    };

    // Records the calling thread as the main thread (only the engine's main thread qualifies, and
    // only the first time) and makes sure the helper exists. Called on the main thread.
    static void init();
    // Runs `action` on the main thread: at once when called there, otherwise at the next drain.
    static void post(Task action);

    // The game that is running now, for a thread that may outlive it.
    static std::uint64_t currentGame();
    // post(action) if `game` is still running; otherwise `action` is dropped.
    static void postToGame(std::uint64_t game, Task action);

    static bool isMainThread();
};
