#include "app/recording_tail.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace recording_tail {
namespace {

// Read by the handler, so plain storage and lock-free atomics only.
std::array<std::atomic<int>, kFiles> g_files{{{-1}, {-1}, {-1}, {-1}}};
char g_text[kCapacity];
// While the text changes, -1: a crash in the middle of it writes nothing.
std::atomic<long> g_length{0};
std::atomic<pid_t> g_writer{0};
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

} // namespace

void SetFiles(std::span<const int> fds) {
    for (std::size_t i = 0; i < kFiles; ++i)
        g_files[i].store(i < fds.size() ? fds[i] : -1);
}

bool Set(std::string_view lines, std::string_view more) {
    // Asked once a thread, not once a frame.
    thread_local const pid_t self = ::gettid();
    g_length.store(-1);
    g_writer.store(self);
    if (lines.size() + more.size() > kCapacity) return false;
    // An empty view may point nowhere, which memcpy may not be given.
    if (!lines.empty()) std::memcpy(g_text, lines.data(), lines.size());
    if (!more.empty()) std::memcpy(g_text + lines.size(), more.data(), more.size());
    g_length.store(static_cast<long>(lines.size() + more.size()));
    return true;
}

void WriteOut() {
    const long length = g_length.load();
    if (length <= 0 || g_writer.load() != ::gettid()) return;
    for (const std::atomic<int>& file : g_files) {
        const int fd = file.load();
        for (long at = 0; fd >= 0 && at < length;) {
            const ssize_t n = ::write(fd, g_text + at, static_cast<std::size_t>(length - at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += n;
        }
    }
}

} // namespace recording_tail
