/*
 * Keeps recent log lines in memory under one mutex, echoes them to stderr on request and passes
 * each new one to the registered listeners. Write numbers an entry as dropped_ plus the stored
 * count, so an index stays fixed when old entries are trimmed or cleared, and Since and Count use
 * the same run-wide numbers.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
// Enough for any test or tool to read back; a long session keeps the most recent lines.
constexpr std::size_t kKeep = 20000;
} // namespace

const char* LogTypeName(LogType t) {
    switch (t) {
    case LogType::Debug:
        return "debug";
    case LogType::Log:
        return "log";
    case LogType::Warning:
        return "warning";
    case LogType::Error:
        return "error";
    case LogType::Assert:
        return "assert";
    case LogType::Exception:
        return "exception";
    }
    return "log";
}

void Log::Write(LogType type, std::string text, std::string stack) {
    std::vector<Listener> listeners;
    LogEntry entry;
    {
        std::lock_guard lock(mutex_);
        entry = LogEntry{dropped_ + entries_.size(), type, std::move(text), std::move(stack),
                         frame_.load(std::memory_order_relaxed)};
        // At 20000 entries the oldest 10000 go in one erase, so the vector is not shifted on every
        // write. dropped_ rises by the same number, so the index 20000 taken above still fits the
        // new entry.
        if (entries_.size() >= kKeep) {
            entries_.erase(entries_.begin(), entries_.begin() + kKeep / 2);
            dropped_ += kKeep / 2;
        }
        entries_.push_back(entry);
        if (echo_ && type >= echoMinimum_)
            std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), entry.text.c_str());
        // Copied so that the calls below run without the lock; std::mutex is not recursive, and a
        // listener that logs would deadlock.
        for (auto& [id, l] : listeners_)
            listeners.push_back(l);
    }
    for (auto& l : listeners)
        l(entry);
}

int Log::AddListener(Listener l) {
    std::lock_guard lock(mutex_);
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

// A Write that has already copied the list still calls the removed listener, so whatever it
// captures must outlive that call.
void Log::RemoveListener(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

std::vector<LogEntry> Log::Since(std::uint64_t since) const {
    std::lock_guard lock(mutex_);
    std::vector<LogEntry> out;
    for (const auto& e : entries_)
        if (e.index >= since) out.push_back(e);
    return out;
}

std::uint64_t Log::Count() const {
    std::lock_guard lock(mutex_);
    return dropped_ + entries_.size();
}

bool Log::Contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; });
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    // Adding the cleared count leaves Count unchanged and keeps old indices from being given out
    // again.
    dropped_ += entries_.size();
    entries_.clear();
    listeners_.clear();
}

Log& log() {
    static Log instance;
    return instance;
}

void Log::SetEcho(bool on, LogType minimum) {
    std::lock_guard lock(mutex_);
    echo_ = on;
    echoMinimum_ = minimum;
}

} // namespace engine
