/*
 * Registers the reset once per arming; the atomic exchange admits one racing caller.
 */
#include "sdk/sdk_reset_hook.h"

#include "engine/statics.h"

void SdkResetHook::Arm() {
    if (armed_.exchange(true)) return;
    engine::statics::OnReset([this] {
        armed_.store(false);
        reset_();
    });
}
