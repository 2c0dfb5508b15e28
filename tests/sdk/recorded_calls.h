#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// What the SDK's library called back: its requests for a dispatch on the game's thread, and the
// exit dialog's answers.
inline std::atomic<int> g_requests{0};
inline void CountRequest() {
    ++g_requests;
}

inline std::vector<int> g_exitAnswers;
inline void RecordExitAnswer(std::int32_t yes) {
    g_exitAnswers.push_back(yes);
}
