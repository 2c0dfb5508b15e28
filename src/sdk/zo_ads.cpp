/*
 * Hands the advert request to the native SDK library; `name` keeps its C string alive meanwhile.
 */
#include "sdk/zo_ads.h"

void ZoAds::loadExpressAd(const std::string& adPositionName, std::int32_t percentWidth,
                          std::int32_t percentHeight) {
    const sdk_binding::CString name(adPositionName);
    ZoAds_c::Zogame_Ads_loadExpressAd(name.get(), percentWidth, percentHeight);
}
