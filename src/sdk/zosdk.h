#pragma once

#include <string>

#include "sdk/boundary/zogame_abi.h"
#include "sdk/sdk_binding.h"
#include "sdk/zo_utils.h"

struct Zosdk_c {
    static inline constinit const NativeEntry<decltype(&::Zosdk_showToast)> Zosdk_showToast{
        ZoUtils::ZOSDK_LIB, "Zosdk_showToast"};
};

// The one call the game makes into the "zosdk" library.
class Zosdk {
public:
    static void showToast(const std::string& text);
};
