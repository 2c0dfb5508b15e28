#include "shell/deliberate_fault.h"

#include <string>

#include "engine/log.h"

namespace deliberate_fault {
namespace {

constexpr const char* kNullAtThirdLanding = "null-at-third-landing";

Fault g_armed = Fault::None;
int g_landings = 0;

struct Landings {
    int count = 0;
};
// Where the fault looks for the landings: nowhere, which the compiler cannot know.
Landings* volatile g_nowhere = nullptr;
volatile int g_seen = 0;

// UndefinedBehaviorSanitizer's null check would end the game before the read; without it the
// sanitizer build meets the processor's fault, as a plain build does, and AddressSanitizer
// reports it with its stack.
[[gnu::noinline]] __attribute__((no_sanitize("null"))) int ReadThroughNull(const Landings* landings) {
    return landings->count;
}

} // namespace

std::optional<Fault> Parse(std::string_view name) {
    if (name == kNullAtThirdLanding) return Fault::NullAtThirdLanding;
    return std::nullopt;
}

const char* Name(Fault fault) {
    return fault == Fault::NullAtThirdLanding ? kNullAtThirdLanding : "none";
}

const char* Names() {
    return kNullAtThirdLanding;
}

void Arm(Fault fault) {
    g_armed = fault;
    g_landings = 0;
}

Fault Armed() {
    return g_armed;
}

void ItemLanded() {
    if (g_armed != Fault::NullAtThirdLanding || ++g_landings != 3) return;
    engine::log().Warning(
        std::string("the deliberate fault ") + kNullAtThirdLanding +
        ": the third item has landed in the bar, and the game reads through a null pointer");
    g_seen = ReadThroughNull(g_nowhere);
}

} // namespace deliberate_fault
