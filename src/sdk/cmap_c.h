#pragma once

#include "sdk/boundary/zogame_abi.h"
#include "sdk/sdk_binding.h"
#include "sdk/zo_utils.h"

// The library's string-to-string map: made, filled, passed to one call and freed right after.
struct CMap_c {
    static inline constinit const NativeEntry<decltype(&::zogame_cmap_init_str_str)> zogame_cmap_init_str_str{
        ZoUtils::ZOGAME_LIB, "zogame_cmap_init_str_str"};
    static inline constinit const NativeEntry<decltype(&::zogame_cmap_setValue_str_str)>
        zogame_cmap_setValue_str_str{ZoUtils::ZOGAME_LIB, "zogame_cmap_setValue_str_str"};
    static inline constinit const NativeEntry<decltype(&::zogame_cmap_cleanup)> zogame_cmap_cleanup{
        ZoUtils::ZOGAME_LIB, "zogame_cmap_cleanup"};
};
