// A call into the SDK library that comes after its state was destroyed at exit, as a detached
// ranking sync of the game can, is refused instead of running on freed memory.
//
// The exit handler is registered before the library's state exists, so it runs after that state
// is destroyed. Usage: late_call <folder of libzogame.so>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

#include "sdk/boundary/zogame_abi.h"

namespace {

using Sync = decltype(&Zogame_GameRank_updateRankInfoNetSync);
Sync g_sync = nullptr;

// What the library answers a call it refuses: nothing was recorded.
constexpr int kNotSaved = -2;

void LateSync() {
    const int result = g_sync("mode", "all");
    std::printf("late sync answered %d\n", result);
    std::fflush(stdout);
    // An exit handler cannot return a status: a wrong answer ends the process with one.
    if (result != kNotSaved) std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: late_call <library folder>\n");
        return 2;
    }
    std::atexit(LateSync);
    const std::string file = std::string(argv[1]) + "/libzogame.so";
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", file.c_str(), dlerror());
        return 2;
    }
    g_sync = reinterpret_cast<Sync>(dlsym(library, "Zogame_GameRank_updateRankInfoNetSync"));
    if (!g_sync) return 2;
    // The first call makes the library's state; its end is now due before LateSync.
    const int first = g_sync("mode", "all");
    std::printf("sync answered %d\n", first);
    return first == 0 ? 0 : 1;
}
