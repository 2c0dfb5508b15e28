#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// In rising order of weight. Debug is the engine's own: a failure that the caller's rules keep
// silent (a missing resource) is written at that level, kept but not echoed.
enum class LogType { Debug, Log, Warning, Error, Assert, Exception };
const char* LogTypeName(LogType t);

struct LogEntry {
    std::uint64_t index; // counts from 0 over the whole run
    LogType type;
    std::string text;
    std::string stack;
    std::int64_t frame;
};

// The engine log. Any thread may write; listeners run on the writing thread.
class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    void Write(LogType type, std::string text, std::string stack = {});
    void Debug(std::string text) { Write(LogType::Debug, std::move(text)); }
    void Info(std::string text) { Write(LogType::Log, std::move(text)); }
    void Warning(std::string text) { Write(LogType::Warning, std::move(text)); }
    void Error(std::string text) { Write(LogType::Error, std::move(text)); }

    int AddListener(Listener l);
    void RemoveListener(int id);

    // Entries with index >= since, oldest first.
    std::vector<LogEntry> Since(std::uint64_t since) const;
    std::uint64_t Count() const;
    bool Contains(const std::string& text) const;

    // Echo to stderr: entries of this type or weightier.
    void SetEcho(bool on, LogType minimum = LogType::Warning);
    // The frame number stamped on new entries.
    void SetFrame(std::int64_t frame) { frame_.store(frame, std::memory_order_relaxed); }
    // Forgets entries and listeners; the index keeps counting.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    std::uint64_t dropped_ = 0;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
    bool echo_ = false;
    LogType echoMinimum_ = LogType::Warning;
    std::atomic<std::int64_t> frame_{0};
};

// The one log of the process.
Log& log();

} // namespace engine
