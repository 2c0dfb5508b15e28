// The host's entry points of the substitute where it is linked into the program: looked up in
// its table by name, with the same problems reported for what is missing.
#include "sdk/boundary/linked_entries.h"
#include "sdk/host/sdk_libraries.h"

namespace sdk_host {

SdkLibraries::~SdkLibraries() = default;

void SdkLibraries::Load(const std::filesystem::path&) {
    zogame_ = Open({}, "zogame");
    zosdk_ = Open({}, "zosdk");
    Resolve(zogame_, "Zogame_Host_configure", configure);
    Resolve(zogame_, "Zogame_Host_getSettings", getSettings);
    Resolve(zogame_, "Zogame_Host_setExitDialogPresenter", setExitDialogPresenter);
    Resolve(zosdk_, "Zosdk_Host_setToastPresenter", setToastPresenter);
}

void* SdkLibraries::Open(const std::filesystem::path&, const char* name) {
    // The library's short name stands for its handle.
    if (HasLinkedLibrary(name)) return const_cast<char*>(name);
    problems_.push_back(std::string("the SDK library ") + name + " is not linked in");
    return nullptr;
}

template <class F>
void SdkLibraries::Resolve(void* library, const char* name, F& out) {
    if (!library) return;
    out = reinterpret_cast<F>(FindLinkedEntry(static_cast<const char*>(library), name));
    if (!out) problems_.push_back(std::string("the SDK library has no ") + name);
}

} // namespace sdk_host
