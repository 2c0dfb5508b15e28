// The substitute's C entry points, linked into the program, by library and name.
#include <cstring>

#include "sdk/boundary/linked_entries.h"
#include "sdk/boundary/zogame_abi.h"

namespace {

// The pointer loses its type here, so whoever looks it up must cast it back to the entry's exact
// signature before calling it.
template <class F>
void* Address(F* f) {
    // The loader hands entry points out as object pointers, as dlsym does.
    return reinterpret_cast<void*>(f);
}

} // namespace

// The string and the address come from the same token, so they cannot drift apart; a name that is
// not declared does not compile.
#define ZOGAME_ENTRY(name)                                                                                   \
    { "zogame", #name, Address(&::name) }
#define ZOSDK_ENTRY(name)                                                                                    \
    { "zosdk", #name, Address(&::name) }

// The walks below stop at the row with a null library, so new entries go before it.
const LinkedEntry kLinkedSdkEntries[] = {
    ZOGAME_ENTRY(Zogame_SdkLoader_setRequestAppThreadFunc),
    ZOGAME_ENTRY(Zogame_SdkLoader_init),
    ZOGAME_ENTRY(Zogame_SdkLoader_dispatchAppThread),
    ZOGAME_ENTRY(Zogame_Games_getPrjectId),
    ZOGAME_ENTRY(Zogame_Games_openExitGame),
    ZOGAME_ENTRY(Zogame_Ads_loadExpressAd),
    ZOGAME_ENTRY(zogame_cmap_init_str_str),
    ZOGAME_ENTRY(zogame_cmap_setValue_str_str),
    ZOGAME_ENTRY(zogame_cmap_cleanup),
    ZOGAME_ENTRY(Zogame_GameRank_setDefaultUserInfo),
    ZOGAME_ENTRY(Zogame_GameRank_updateRankInfoLocal),
    ZOGAME_ENTRY(Zogame_GameRank_updateRankInfoNetSync),
    ZOGAME_ENTRY(Zogame_ZoCrash_printLog),
    ZOGAME_ENTRY(Zogame_ZoCrash_reportException2),
    ZOGAME_ENTRY(Zogame_ZoCrash_flushReports),
    ZOGAME_ENTRY(Zogame_Host_configure),
    ZOGAME_ENTRY(Zogame_Host_getSettings),
    ZOGAME_ENTRY(Zogame_Host_setExitDialogPresenter),
    ZOSDK_ENTRY(Zosdk_showToast),
    ZOSDK_ENTRY(Zosdk_Host_setToastPresenter),
    {nullptr, nullptr, nullptr},
};

// Library and name must both match: "Zosdk_showToast" asked for under "zogame" gives null. Neither
// argument may be null, since strcmp reads both.
void* FindLinkedEntry(const char* library, const char* name) {
    for (const LinkedEntry* e = kLinkedSdkEntries; e->library; ++e)
        if (std::strcmp(e->library, library) == 0 && std::strcmp(e->name, name) == 0) return e->address;
    return nullptr;
}

// A library counts as linked when at least one row carries its name; taking out its last row would
// make it unknown here.
bool HasLinkedLibrary(const char* library) {
    for (const LinkedEntry* e = kLinkedSdkEntries; e->library; ++e)
        if (std::strcmp(e->library, library) == 0) return true;
    return false;
}
