#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "sdk/boundary/zogame_abi.h"

namespace zohost {

// The hand-over to the game's main thread: work meant for the game's callbacks is queued
// from any thread, the game is asked for its main thread, and the queue runs inside its
// next dispatch. Nothing of the game is ever called from another place.
class AppThread {
public:
    void SetRequest(Zogame_RequestAppThreadFunc request);
    void Post(std::function<void()> task);
    void Dispatch();

private:
    void Request();

    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    Zogame_RequestAppThreadFunc request_ = nullptr;
};

} // namespace zohost
