/*
 * Hands tasks from worker threads to the engine's main thread through one mutex-guarded queue. A
 * worker's post appends to the queue, and a coroutine on a persistent scene object waits until it
 * is not empty and runs the batch. Until init has recorded the main thread, posts from every
 * thread are queued. A reset empties the queue and raises the game number, which postToGame
 * compares to drop late work.
 */
#include "sdk/zo_thread.h"

#include "engine/engine.h"
#include "sdk/sdk_guard.h"
#include "sdk/sdk_reset_hook.h"

namespace {

void ResetDispatcher() {
    ZoThread::MainThreadDispatcher& d = ZoThread::MainThreadDispatcher::Get();
    // Declared outside the locked block so the dropped tasks are destroyed after the unlock; a
    // destructor that posts would otherwise lock the same mutex twice.
    std::vector<ZoThread::Task> dropped;
    {
        std::lock_guard lock(d.queueMutex);
        dropped.swap(d.msgQueue);
        d.mainThread.store(std::thread::id());
        // Raised under the same lock that empties the queue, so no task of the ended game can slip
        // in between.
        ++d.game;
    }
    d.dispatchHelper = nullptr; // main thread only, like the scene it lives in
}

SdkResetHook g_dispatcherReset(&ResetDispatcher);

} // namespace

ZoThread::MainThreadDispatcher& ZoThread::MainThreadDispatcher::Get() {
    static MainThreadDispatcher* d = new MainThreadDispatcher;
    return *d;
}

bool ZoThread::MainThreadDispatcher::allowDispatch() {
    MainThreadDispatcher& d = Get();
    std::lock_guard lock(d.queueMutex);
    return !d.msgQueue.empty();
}

void ZoThread::MainThreadDispatcher::dispatchMessage() {
    MainThreadDispatcher& d = Get();
    std::vector<Task> batch;
    {
        std::lock_guard lock(d.queueMutex);
        if (d.msgQueue.empty()) return;
        // Tasks that workers post while this batch runs land in the emptied queue and wait for a
        // later drain.
        batch.swap(d.msgQueue);
    }
    for (Task& task : batch) {
        try {
            task();
        } catch (...) {
            LogCurrentException();
        }
    }
}

void ZoThread::MainThreadDispatchHelper::Awake() {
    // Keeps a single drain loop should Awake run again.
    if (routine_) StopRoutine(routine_);
    routine_ = StartRoutine(Drain());
}

void ZoThread::MainThreadDispatchHelper::OnDestroy() {
    if (routine_) StopRoutine(routine_);
    routine_ = 0;
}

engine::Routine ZoThread::MainThreadDispatchHelper::Drain() {
    for (;;) {
        co_await engine::Until(&MainThreadDispatcher::allowDispatch);
        MainThreadDispatcher::dispatchMessage();
    }
}

void ZoThread::init() {
    g_dispatcherReset.Arm();
    MainThreadDispatcher& d = MainThreadDispatcher::Get();
    if (!engine::Engine::Exists()) return;
    engine::Engine& e = engine::Engine::Get();
    if (std::this_thread::get_id() != e.mainThread()) {
        // The scene tree belongs to the main thread too, so a worker creates no helper either.
        engine::log().Warning("Trying to Init a WorkerThread as the MainThread! ");
        return;
    }
    // Stored only while unset; ResetDispatcher clears it so that the next init can record it
    // again.
    if (d.mainThread.load() == std::thread::id()) d.mainThread.store(std::this_thread::get_id());
    if (d.dispatchHelper) return;
    engine::SceneObject* o = e.world().CreateObject("MainThreadDispatchHelper");
    o->SetPersistent(true);
    d.dispatchHelper = o->AddComponent<MainThreadDispatchHelper>();
}

bool ZoThread::isMainThread() {
    // Loaded once, so both tests below see the same value.
    const std::thread::id main = MainThreadDispatcher::Get().mainThread.load();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

void ZoThread::post(Task action) {
    // No reset hook here: a worker may post while the process exits, after the statics store is gone.
    if (isMainThread()) {
        // Runs inside the caller, ahead of tasks already queued, and an exception reaches the
        // caller instead of the log.
        action();
        return;
    }
    MainThreadDispatcher& d = MainThreadDispatcher::Get();
    std::lock_guard lock(d.queueMutex);
    d.msgQueue.push_back(std::move(action));
}

std::uint64_t ZoThread::currentGame() {
    g_dispatcherReset.Arm();
    MainThreadDispatcher& d = MainThreadDispatcher::Get();
    std::lock_guard lock(d.queueMutex);
    return d.game;
}

void ZoThread::postToGame(std::uint64_t game, Task action) {
    if (isMainThread()) {
        if (currentGame() == game) action();
        return;
    }
    MainThreadDispatcher& d = MainThreadDispatcher::Get();
    {
        std::lock_guard lock(d.queueMutex);
        // Check and push share one lock: a worker that holds game 1 after a reset to 2 fails here,
        // and a reset cannot fall between the two.
        if (d.game == game) {
            d.msgQueue.push_back(std::move(action));
            return;
        }
    }
    // The game has ended; its work is dropped here, outside the lock.
}
