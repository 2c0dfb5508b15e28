#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/boundary/zogame_abi.h"

namespace sdk_host {

inline constexpr const char* kZogameLibrary = "libzogame.so";
inline constexpr const char* kZosdkLibrary = "libzosdk.so";

// libzogame.so and libzosdk.so as the host loads them: by absolute path from one folder,
// never through the search path or the current folder, with the entry points only a host
// calls. They stay loaded for the whole run, as a phone's SDK does.
class SdkLibraries {
public:
    SdkLibraries() = default;
    ~SdkLibraries();
    SdkLibraries(const SdkLibraries&) = delete;
    SdkLibraries& operator=(const SdkLibraries&) = delete;

    // Loads what it can; each library or entry point that is missing adds a problem.
    void Load(const std::filesystem::path& folder);
    const std::vector<std::string>& problems() const { return problems_; }

    // Null when missing.
    decltype(&Zogame_Host_configure) configure = nullptr;
    decltype(&Zogame_Host_getSettings) getSettings = nullptr;
    decltype(&Zogame_Host_setExitDialogPresenter) setExitDialogPresenter = nullptr;
    decltype(&Zosdk_Host_setToastPresenter) setToastPresenter = nullptr;

private:
    void* Open(const std::filesystem::path& folder, const char* name);
    template <class F>
    void Resolve(void* library, const char* name, F& out);

    void* zogame_ = nullptr;
    void* zosdk_ = nullptr;
    std::vector<std::string> problems_;
};

} // namespace sdk_host
