// The device SDK's libraries where nothing can be opened at run time: their entry points are
// linked into the program and looked up in its table. What the game sees is the same: an entry
// that is not there is a null address, and a missing library is logged once.
#include <atomic>
#include <map>
#include <mutex>

#include "engine/log.h"
#include "sdk/boundary/linked_entries.h"
#include "sdk/native_library.h"
#include "sdk/sdk_reset_hook.h"

namespace {

struct LoaderState {
    std::mutex mutex;
    std::map<std::string, bool> missingLogged;
    std::atomic<std::uint64_t> generation{1};
};

LoaderState& state() {
    static LoaderState* s = new LoaderState;
    return *s;
}

void ForgetLibraries() {
    LoaderState& s = state();
    std::lock_guard lock(s.mutex);
    s.missingLogged.clear();
    s.generation.fetch_add(1);
}

SdkResetHook g_resetHook(&ForgetLibraries);

} // namespace

std::vector<std::filesystem::path> NativeLibrary::Candidates(const std::string&) {
    return {};
}

std::string NativeLibrary::Untrusted(const std::filesystem::path&) {
    return "this build loads no library files";
}

void* NativeLibrary::Symbol(const std::string& library, const char* entryPoint) {
    g_resetHook.Arm();
    if (HasLinkedLibrary(library.c_str())) return FindLinkedEntry(library.c_str(), entryPoint);
    bool first = false;
    {
        LoaderState& s = state();
        std::lock_guard lock(s.mutex);
        first = !s.missingLogged[library];
        s.missingLogged[library] = true;
    }
    if (first)
        engine::log().Warning("Device SDK library \"" + library + "\" is missing; it is not linked in");
    return nullptr;
}

void NativeLibrary::SetFolder(std::filesystem::path) {
    ForgetLibraries();
}

std::uint64_t NativeLibrary::Generation() {
    g_resetHook.Arm();
    return state().generation.load();
}
