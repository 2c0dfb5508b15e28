/*
 * Starts the SDK and routes its main-thread requests through ZoThread. The request callback is
 * registered before the library's init, so a request made during init already has a receiver.
 */
#include "sdk/sdk_loader.h"

#include "sdk/sdk_guard.h"
#include "sdk/zo_crash.h"
#include "sdk/zo_thread.h"

void SdkLoader::init() {
    ZoThread::init();
    Zogame_SdkLoader_setRequestAppThreadFunc(&SdkLoader::OnRequestAppThread);
    Zogame_SdkLoader_init();
    ZoCrash::init();
}

void SdkLoader::OnRequestAppThread() {
    // Called from C: nothing may unwind out of here.
    try {
        ZoThread::post([] { Zogame_SdkLoader_dispatchAppThread(); });
    } catch (...) {
        LogCurrentException();
    }
}
