#pragma once

#include <optional>

namespace engine {

// A date on the player's local calendar.
struct LocalDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    bool operator==(const LocalDate&) const = default;
    // yyyymmdd, as stored in settings.
    int Packed() const { return year * 10000 + month * 100 + day; }
};

// Today on the local calendar, or the date a test has set.
LocalDate Today();
// Makes Today() answer `date` until it is cleared with nullopt; it survives a relaunch.
void SetTodayForTesting(std::optional<LocalDate> date);

} // namespace engine
