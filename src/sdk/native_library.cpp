#include "sdk/native_library.h"

#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/log.h"
#include "sdk/sdk_reset_hook.h"

namespace {

// An entry with a null handle stands for a failed search: later calls search again, but
// missingLogged keeps them from repeating the warning.
struct Library {
    void* handle = nullptr;
    bool missingLogged = false;
};

// Never destroyed: a worker thread may still ask for an entry point while the process exits.
struct LoaderState {
    std::mutex mutex;
    std::filesystem::path folder; // set by tests; empty means the installation folder
    std::map<std::string, Library> libraries;
    std::atomic<std::uint64_t> generation{1};
};

LoaderState& state() {
    static LoaderState* s = new LoaderState;
    return *s;
}

void ForgetLibraries() {
    LoaderState& s = state();
    std::lock_guard lock(s.mutex);
    // Handles stay open: a library may run threads of its own, and dlclose under them would crash.
    s.libraries.clear();
    s.generation.fetch_add(1);
}

SdkResetHook g_librariesReset(&ForgetLibraries);

std::string FileName(const std::string& library) {
    return "lib" + library + ".so";
}

} // namespace

std::vector<std::filesystem::path> NativeLibrary::Candidates(const std::string& library) {
    std::filesystem::path folder;
    {
        // The folder is copied so that the lock is not held during the file system work below.
        LoaderState& s = state();
        std::lock_guard lock(s.mutex);
        folder = s.folder;
    }
    if (!folder.empty()) {
        if (!folder.is_absolute()) return {};
        return {folder / FileName(library)};
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the executable's own path the list is empty; even the configured install folder is
    // not tried.
    if (ec || !exe.is_absolute()) return {};
    std::vector<std::filesystem::path> out{exe.parent_path() / FileName(library)};
    // Normalising lets the same file reached by two routes compare equal:
    // /opt/g/bin/../lib/libx.so becomes /opt/g/lib/libx.so. The comparison is on text only, so
    // symbolic links are not followed here.
    auto add = [&](const std::filesystem::path& folder) {
        const std::filesystem::path file = (folder / FileName(library)).lexically_normal();
        if (std::find(out.begin(), out.end(), file) == out.end()) out.push_back(file);
    };
    // Where the installation keeps them beside its executable's folder, for a package unpacked
    // under another root; then where this build installs them. Either passes the same checks.
    add(exe.parent_path() / TRIPLEHEAP_LIBS_FROM_EXE);
    if (const std::filesystem::path installed(TRIPLEHEAP_INSTALL_LIBS); installed.is_absolute())
        add(installed);
    return out;
}

std::string NativeLibrary::Untrusted(const std::filesystem::path& file) {
    std::error_code ec;
    // Symbolic links are resolved first, so the checks apply to the real file and the folder that
    // really holds it.
    const std::filesystem::path real = std::filesystem::canonical(file, ec);
    if (ec) return "cannot be resolved: " + ec.message();
    // Whoever may change the file or its folder could run code in the game.
    for (const std::filesystem::path& p : {real, real.parent_path()}) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return p.string() + " cannot be examined";
        const char* what = p == real ? "the file" : "its folder";
        if (p == real && !S_ISREG(st.st_mode)) return "it is not a regular file";
        // Mode 0775 is refused for its group write bit; 0755 passes.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return std::string(what) + " " + p.string() + " is writable by group or others";
        if (st.st_uid != 0 && st.st_uid != ::geteuid())
            return std::string(what) + " " + p.string() + " is owned by user " + std::to_string(st.st_uid) +
                   ", neither root nor this user";
    }
    return {};
}

void* NativeLibrary::Symbol(const std::string& library, const char* entryPoint) {
    g_librariesReset.Arm();
    LoaderState& s = state();
    {
        std::lock_guard lock(s.mutex);
        auto it = s.libraries.find(library);
        if (it != s.libraries.end() && it->second.handle) return ::dlsym(it->second.handle, entryPoint);
    }
    const std::vector<std::filesystem::path> candidates = Candidates(library);
    std::string missing;
    void* address = nullptr;
    {
        std::lock_guard lock(s.mutex);
        Library& lib = s.libraries[library];
        if (!lib.handle) {
            std::string looked;
            for (const auto& path : candidates) {
                std::error_code ec;
                if (!std::filesystem::is_regular_file(path, ec)) {
                    looked += (looked.empty() ? "" : ", ") + path.string();
                    continue;
                }
                if (const std::string why = Untrusted(path); !why.empty()) {
                    looked += (looked.empty() ? "" : ", ") + path.string() + " (refused: " + why + ")";
                    continue;
                }
                lib.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (lib.handle) break;
                const char* why = ::dlerror();
                looked += (looked.empty() ? "" : ", ") + path.string() + " (" +
                          (why ? why : "cannot be opened") + ")";
            }
            if (!lib.handle && !lib.missingLogged) {
                lib.missingLogged = true;
                missing = "Device SDK library \"" + library + "\" is missing; looked for " +
                          (looked.empty() ? std::string("no usable folder") : looked);
            }
        }
        if (lib.handle) address = ::dlsym(lib.handle, entryPoint);
    }
    // Logged outside the lock: crash capture listens to the log and may call back in here.
    if (!missing.empty()) engine::log().Warning(missing);
    return address;
}

void NativeLibrary::SetFolder(std::filesystem::path folder) {
    LoaderState& s = state();
    {
        // This lock has to end before ForgetLibraries, which takes the same mutex.
        std::lock_guard lock(s.mutex);
        s.folder = std::move(folder);
    }
    ForgetLibraries();
}

std::uint64_t NativeLibrary::Generation() {
    g_librariesReset.Arm();
    return state().generation.load();
}
