#pragma once

#include <span>
#include <string_view>

// The end of the run's recording that its files do not hold yet, kept where a fatal signal's
// handler may write it out. Without it a crash would lose the frames since the last flush, the
// one that crashed among them, and the recording would not replay up to the crash.
namespace recording_tail {

inline constexpr std::size_t kFiles = 4;
inline constexpr std::size_t kCapacity = 256 * 1024;

// The open files the recording is written to (at most kFiles); none: nothing is written out.
void SetFiles(std::span<const int> fds);
// What a flush would write now, `lines` then `more`; false, keeping nothing, when it is longer
// than kCapacity. Called on the thread that writes the recording: only a crash of that thread
// writes the tail out, as only then is nothing changing it.
bool Set(std::string_view lines, std::string_view more = {});
// To each file; only what a signal handler may do, for FatalSignalRecord::SetLastWrites.
void WriteOut();

} // namespace recording_tail
