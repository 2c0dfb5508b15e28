#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace sdk_host {

class SdkOverlay;

// Work for the overlay from any thread (the libraries' presenters may be called from the
// game's workers); the overlay runs it on the main thread in its next Update. Shared by the
// activity and the overlay, so neither outlives what it posts into.
class HostInbox {
public:
    using Task = std::function<void(SdkOverlay&)>;

    void Post(Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    std::vector<Task> Take() {
        std::lock_guard lock(mutex_);
        std::vector<Task> out;
        out.swap(tasks_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<Task> tasks_;
};

} // namespace sdk_host
