#pragma once

#include <cstdint>
#include <string>

#include "sdk/boundary/zogame_abi.h"
#include "sdk/sdk_binding.h"
#include "sdk/zo_utils.h"

struct ZoAds_c {
    static inline constinit const NativeEntry<decltype(&::Zogame_Ads_loadExpressAd)> Zogame_Ads_loadExpressAd{
        ZoUtils::ZOGAME_LIB, "Zogame_Ads_loadExpressAd"};
};

// The native advert route: preloading an in-layout advert.
class ZoAds {
public:
    // Sizes are thousandths of the screen width and height.
    static void loadExpressAd(const std::string& adPositionName, std::int32_t percentWidth,
                              std::int32_t percentHeight);
};
