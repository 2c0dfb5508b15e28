/* The C boundary of the device SDK: the native libraries "zogame" and "zosdk".
 * Strings are NUL-terminated UTF-8; booleans are int32 (non-zero is true); callbacks are plain
 * C function pointers; a returned string is written into the caller's buffer of the given size.
 * The library calls the game's callbacks only from inside Zogame_SdkLoader_dispatchAppThread,
 * after asking for the main thread with the registered request function (from any thread). */
#ifndef TRIPLEHEAP_ZOGAME_ABI_H
#define TRIPLEHEAP_ZOGAME_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*Zogame_RequestAppThreadFunc)(void);
typedef void (*Zogame_OpenExitGameCallback)(int32_t isConfirmExit);
typedef struct zogame_cmap zogame_cmap; /* a string-to-string map owned by the library */

/* Start-up and the main-thread hand-over. */
void Zogame_SdkLoader_setRequestAppThreadFunc(Zogame_RequestAppThreadFunc requestAppThreadFunc);
void Zogame_SdkLoader_init(void);
void Zogame_SdkLoader_dispatchAppThread(void);

/* The game's project. */
void Zogame_Games_getPrjectId(char* prjectId, int32_t size);
/* Shows the exit dialog; the callback answers once, from inside the dispatch. */
void Zogame_Games_openExitGame(Zogame_OpenExitGameCallback openExitGameCallback);

/* Preloads an in-layout advert; sizes are thousandths of the screen width and height. */
void Zogame_Ads_loadExpressAd(const char* adPositionName, int32_t percentWidth, int32_t percentHeight);

/* String maps: made, filled, passed to one call, freed right after. */
zogame_cmap* zogame_cmap_init_str_str(void);
void zogame_cmap_setValue_str_str(zogame_cmap* map, const char* key, const char* value);
void zogame_cmap_cleanup(zogame_cmap* map);

/* Rankings. The network sync blocks and is called from a worker thread. */
void Zogame_GameRank_setDefaultUserInfo(const char* mode_id, zogame_cmap* userInfo);
int32_t Zogame_GameRank_updateRankInfoLocal(const char* mode_id, const char* rank_mode);
int32_t Zogame_GameRank_updateRankInfoNetSync(const char* mode_id, const char* rank_mode);

/* Crash reports; callable from any thread. printLog's priority is the game's LogPriority (0..6).
 * A fatal signal of the previous run is reported with type "SIG..." and a traceback starting
 * "fatal signal "; identical reports within a minute may be counted rather than kept apart.
 * A non-zero quitProgram ends the process once the report is written (the desktop library
 * exits with status 70); the call does not return. */
void Zogame_ZoCrash_printLog(int32_t priority, const char* text);
void Zogame_ZoCrash_reportException2(int32_t category, const char* type, const char* msg,
                                     const char* traceback, int32_t quitProgram);
/* The desktop library only: it writes reports on a thread of its own, and finishes them at a
 * normal exit. This returns once every report made so far (and its count) is on disk, for a
 * process about to end without its exit handlers (std::abort). */
void Zogame_ZoCrash_flushReports(void);

/* libzosdk */
void Zosdk_showToast(const char* text);

/* The desktop substitute only: what an Android activity would set up before the game runs.
 * The host gives the library its settings (a JSON object: data folder, channel, ...) and the
 * screens it may show; a library without a presenter answers from its settings instead. */
typedef void (*Zogame_Host_Answer)(int32_t yes);
typedef void (*Zogame_Host_ExitDialogPresenter)(Zogame_Host_Answer answer);
typedef void (*Zogame_Host_ToastPresenter)(const char* text);
/* Returns 0; 1 when the settings file could not be read and was kept aside (the defaults are
 * in force); -1 when the argument is not a JSON object; -2 when the data folder cannot be used
 * (nothing is written this run). */
int32_t Zogame_Host_configure(const char* settingsJson);
/* The settings in force (the settings file with the host's overrides) as a JSON object,
 * written like a returned string; returns its full length in bytes, so a caller whose buffer
 * was too small can ask again with a larger one. */
int32_t Zogame_Host_getSettings(char* settingsJson, int32_t size);
void Zogame_Host_setExitDialogPresenter(Zogame_Host_ExitDialogPresenter presenter);
void Zosdk_Host_setToastPresenter(Zogame_Host_ToastPresenter presenter);

#ifdef __cplusplus
}
#endif

#endif
