#pragma once

#include <optional>
#include <string_view>

// For developers: a crash the game makes on purpose, at a moment its input decides, to check
// that a crash leaves its report and a recording that replays up to the same crash. Off unless
// --deliberate-fault names one; a recording keeps the name, so its replay crashes alike.
namespace deliberate_fault {

enum class Fault {
    None,
    // The third item to land in the bar reads through a null pointer.
    NullAtThirdLanding,
};

// The fault of that name ("null-at-third-landing"); nullopt for a name of none.
std::optional<Fault> Parse(std::string_view name);
const char* Name(Fault fault);
// Every fault's name, for messages.
const char* Names();

// Switches the fault on (or off) for this run; the landings are counted from 0 again.
void Arm(Fault fault);
Fault Armed();

// An item has landed in the bar.
void ItemLanded();

} // namespace deliberate_fault
