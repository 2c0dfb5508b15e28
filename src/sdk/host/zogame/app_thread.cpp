#include "sdk/host/zogame/app_thread.h"

namespace zohost {

void AppThread::SetRequest(Zogame_RequestAppThreadFunc request) {
    bool waiting = false;
    {
        std::lock_guard lock(mutex_);
        request_ = request;
        waiting = !queue_.empty();
    }
    // Work queued before the game was ready still needs its main thread.
    if (waiting) Request();
}

void AppThread::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    Request();
}

void AppThread::Dispatch() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(queue_);
    }
    // Outside the lock: a callback may post again, and that waits for the next dispatch.
    for (auto& task : ready)
        task();
}

void AppThread::Request() {
    Zogame_RequestAppThreadFunc request = nullptr;
    {
        std::lock_guard lock(mutex_);
        request = request_;
    }
    // The game's function may dispatch at once; it must not find the queue locked.
    if (request) request();
}

} // namespace zohost
