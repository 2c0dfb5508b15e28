#include "engine/calendar.h"

#include <ctime>

namespace engine {

namespace {
// Outlives a game's statics, so a relaunch in a test sees the same day. Main thread only.
std::optional<LocalDate> fixedToday;
} // namespace

LocalDate Today() {
    if (fixedToday) return *fixedToday;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SetTodayForTesting(std::optional<LocalDate> date) {
    fixedToday = date;
}

} // namespace engine
