#include "sdk/host/zogame/library.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace zohost {
namespace {

// Trivially destructible, so still good while the statics around them are destroyed.
std::atomic<int> g_calls{0};
std::atomic<bool> g_gone{false};
thread_local int t_calls = 0;
// A worker stuck inside the library does not hold the exit up for longer.
constexpr auto kExitWait = std::chrono::seconds(2);

} // namespace

LibraryCall::LibraryCall() {
    g_calls.fetch_add(1);
    ++t_calls;
    open_ = !g_gone.load();
}

LibraryCall::~LibraryCall() {
    --t_calls;
    g_calls.fetch_sub(1);
}

Library::Library() {
    // A write fails long after the game's call returned; the log is where that is told.
    crashes.OnFailure([this](const std::string& line) { log.Warn(line); });
}

Library::~Library() {
    g_gone.store(true);
    // The calls of this thread are its own to finish.
    const auto until = std::chrono::steady_clock::now() + kExitWait;
    while (g_calls.load() > t_calls && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Library& library() {
    static Library instance;
    return instance;
}

} // namespace zohost
