// libzosdk: the toast. The host's presenter shows it in the window; without one it is a
// line on stderr.
#include <atomic>
#include <cstdio>

#include "sdk/boundary/zogame_abi.h"
#include "sdk/host/host_export.h"

namespace {
std::atomic<Zogame_Host_ToastPresenter> g_presenter{nullptr};
}

extern "C" {

ZOHOST_EXPORT void Zosdk_showToast(const char* text) {
    const char* shown = text ? text : "";
    if (Zogame_Host_ToastPresenter presenter = g_presenter.load())
        presenter(shown);
    else
        std::fprintf(stderr, "toast: %s\n", shown);
}

ZOHOST_EXPORT void Zosdk_Host_setToastPresenter(Zogame_Host_ToastPresenter presenter) {
    g_presenter.store(presenter);
}

} // extern "C"
