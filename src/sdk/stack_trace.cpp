/*
 * Captures the current stack and formats each return address as function, module and offset.
 */
#include "sdk/stack_trace.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <filesystem>
#include <memory>

std::string CurrentStackTrace(int skip) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int n = ::backtrace(frames, kMaxFrames);
    std::string out;
    // Frame 0 is this function, so skip 0 starts at its caller and skip 1 one frame further out.
    // Skipped frames count towards the 64 captured.
    for (int i = 1 + skip; i < n; ++i) {
        Dl_info info{};
        std::string function = "??";
        std::string module = "??";
        std::uintptr_t offset = 0;
        if (::dladdr(frames[i], &info)) {
            if (info.dli_sname) {
                int status = 0;
                std::unique_ptr<char, void (*)(void*)> demangled(
                    abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
                function = status == 0 && demangled ? demangled.get() : info.dli_sname;
            }
            if (info.dli_fname) module = std::filesystem::path(info.dli_fname).filename().string();
            // Relative to the module's load base, so it stays comparable between runs:
            // 0x7f0000001234 in a module at 0x7f0000000000 prints +0x1234.
            offset = reinterpret_cast<std::uintptr_t>(frames[i]) -
                     reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
        char where[64];
        std::snprintf(where, sizeof where, "+0x%jx", static_cast<std::uintmax_t>(offset));
        out += function + " [" + module + where + "]\n";
    }
    return out;
}
