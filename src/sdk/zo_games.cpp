#include "sdk/zo_games.h"

#include "sdk/sdk_guard.h"
#include "sdk/sdk_reset_hook.h"

namespace {

constexpr std::int32_t kProjectIdSize = 1024;

// The caller's callback while the dialog is open. The library answers on the main thread, from
// inside its dispatch, so the slot needs no lock.
ZoGames::OpenExitGameCallback s_openExitGameCallback;

SdkResetHook g_exitCallbackReset([] { s_openExitGameCallback = nullptr; });

} // namespace

std::string ZoGames::getPrjectId() {
    return sdk_binding::ReadString(kProjectIdSize, [](char* buffer, std::int32_t size) {
        ZoGames_c::Zogame_Games_getPrjectId(buffer, size);
    });
}

void ZoGames::openExitGame(OpenExitGameCallback openExitGameCallback) {
    g_exitCallbackReset.Arm();
    s_openExitGameCallback = std::move(openExitGameCallback);
    try {
        ZoGames_c::Zogame_Games_openExitGame(&ZoGames::OnOpenExitGame);
    } catch (...) {
        // No dialog opened, so nothing will answer this callback.
        s_openExitGameCallback = nullptr;
        throw;
    }
}

void ZoGames::OnOpenExitGame(std::int32_t isConfirmExit) {
    // Emptied before the call, so a callback that opens the dialog again keeps its new callback.
    OpenExitGameCallback callback = std::move(s_openExitGameCallback);
    s_openExitGameCallback = nullptr;
    if (!callback) return;
    try {
        callback(sdk_binding::FromNative(isConfirmExit));
    } catch (...) {
        LogCurrentException(); // called from C: nothing may unwind out of here
    }
}
