#pragma once

#include <string>

// The calling thread's stack, one frame a line, innermost first, without the frames of this
// function and the `skip` frames above it. Empty when the platform cannot walk the stack.
std::string CurrentStackTrace(int skip = 0);
