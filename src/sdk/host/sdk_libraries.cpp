/*
 * Opens the two SDK libraries and fills the host's function pointers from them by name. Failures
 * do not throw: each adds a line to the problems and leaves its pointer null, so a caller has to
 * test a pointer before using it.
 */
#include "sdk/host/sdk_libraries.h"

#include <dlfcn.h>

namespace sdk_host {

// This only gives back our own references; RTLD_NODELETE keeps the code mapped.
SdkLibraries::~SdkLibraries() {
    for (void* library : {zosdk_, zogame_})
        if (library) dlclose(library);
}

void SdkLibraries::Load(const std::filesystem::path& folder) {
    if (!folder.is_absolute()) {
        problems_.push_back("the SDK library folder \"" + folder.string() +
                            "\" is not an absolute path; nothing was loaded");
        return;
    }
    zogame_ = Open(folder, kZogameLibrary);
    zosdk_ = Open(folder, kZosdkLibrary);
    Resolve(zogame_, "Zogame_Host_configure", configure);
    Resolve(zogame_, "Zogame_Host_getSettings", getSettings);
    Resolve(zogame_, "Zogame_Host_setExitDialogPresenter", setExitDialogPresenter);
    Resolve(zosdk_, "Zosdk_Host_setToastPresenter", setToastPresenter);
}

void* SdkLibraries::Open(const std::filesystem::path& folder, const char* name) {
    const std::filesystem::path file = folder / name;
    // RTLD_NODELETE: the game's own handle and any worker inside the library outlive ours.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        problems_.push_back("cannot load " + file.string() + ": " + (why ? why : "unknown error"));
    }
    return library;
}

template <class F>
void SdkLibraries::Resolve(void* library, const char* name, F& out) {
    // Open has already reported a library that did not load, so its entry points add no further
    // problems.
    if (!library) return;
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out) problems_.push_back(std::string("the SDK library has no ") + name);
}

} // namespace sdk_host
