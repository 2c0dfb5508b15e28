#pragma once

// Names shared by the device SDK bindings.
struct ZoUtils {
    static constexpr const char* ZOGAME_LIB = "zogame";
    static constexpr const char* ZOSDK_LIB = "zosdk";
};
