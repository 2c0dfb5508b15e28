#pragma once

#include "sdk/boundary/zogame_abi.h"
#include "sdk/sdk_binding.h"
#include "sdk/zo_utils.h"

// Starts the device SDK: the main-thread hand-over, the library itself and crash capture. Runs
// once at start-up, before any other SDK call.
class SdkLoader {
public:
    static void init();

    static inline constinit const NativeEntry<decltype(&::Zogame_SdkLoader_init)> Zogame_SdkLoader_init{
        ZoUtils::ZOGAME_LIB, "Zogame_SdkLoader_init"};
    static inline constinit const NativeEntry<decltype(&::Zogame_SdkLoader_setRequestAppThreadFunc)>
        Zogame_SdkLoader_setRequestAppThreadFunc{ZoUtils::ZOGAME_LIB,
                                                 "Zogame_SdkLoader_setRequestAppThreadFunc"};
    static inline constinit const NativeEntry<decltype(&::Zogame_SdkLoader_dispatchAppThread)>
        Zogame_SdkLoader_dispatchAppThread{ZoUtils::ZOGAME_LIB, "Zogame_SdkLoader_dispatchAppThread"};

private:
    // The library asks for the main thread with this, from any thread.
    static void OnRequestAppThread();
};
