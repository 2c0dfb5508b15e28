// WebAssembly cannot walk its own stack from C++; reports go without one.
#include "sdk/stack_trace.h"

std::string CurrentStackTrace(int) {
    return {};
}
