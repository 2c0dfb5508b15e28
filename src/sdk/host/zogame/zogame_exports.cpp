// The C entry points of libzogame. Each one catches everything: nothing may unwind into the
// game through a C boundary.
#include <cstdlib>
#include <exception>

#include "sdk/boundary/zogame_abi.h"
#include "sdk/host/host_export.h"
#include "sdk/host/zogame/configure.h"
#include "sdk/host/zogame/file_io.h"
#include "sdk/host/zogame/library.h"
#include "sdk/host/zogame/string_map.h"

using zohost::library;
using zohost::Str;

namespace {

// Runs an entry point's body so that what it throws ends as a warning in the log. The entry point
// returns nothing through here, so one with a result sets a failure value first and lets the body
// overwrite it. Being noexcept, an exception thrown by the handlers themselves ends the process
// instead of reaching the C caller.
template <class F>
void Guarded(const char* entry, F&& body) noexcept {
    // Made before the try block, so it is still held while the handlers below write to the
    // library's log.
    const zohost::LibraryCall call;
    if (!call) return; // the process is exiting: the library's state is gone
    try {
        body();
    } catch (const std::exception& e) {
        library().log.Warn(std::string(entry) + " failed: " + e.what());
    } catch (...) {
        library().log.Warn(std::string(entry) + " failed");
    }
}

} // namespace

extern "C" {

ZOHOST_EXPORT void
Zogame_SdkLoader_setRequestAppThreadFunc(Zogame_RequestAppThreadFunc requestAppThreadFunc) {
    library().appThread.SetRequest(requestAppThreadFunc);
}

// Starts the library with whatever settings the host gave earlier through Zogame_Host_configure. A
// host that wants its own settings in force must therefore configure first.
ZOHOST_EXPORT void Zogame_SdkLoader_init(void) {
    Guarded("Zogame_SdkLoader_init", [] {
        zohost::Library& lib = library();
        bool configured = false;
        {
            // The flag is read in a scope of its own, so the lock is let go before the warning and
            // Configure.
            std::lock_guard lock(lib.mutex);
            configured = lib.configured;
        }
        if (!configured) {
            lib.log.Warn("started without a host: the default settings are in force and nothing is written");
            zohost::Configure("{}");
        }
        const zohost::HostSettings s = lib.Settings();
        lib.log.Note("ready: project " + s.projectId + ", channel " + s.channel + ", ads " + s.ads);
    });
}

ZOHOST_EXPORT void Zogame_SdkLoader_dispatchAppThread(void) {
    // The game's own callbacks run here; what they throw is theirs.
    library().appThread.Dispatch();
}

ZOHOST_EXPORT void Zogame_Games_getPrjectId(char* prjectId, int32_t size) {
    Guarded("Zogame_Games_getPrjectId",
            [&] { zohost::CopyOut(library().Settings().projectId, prjectId, size); });
}

ZOHOST_EXPORT void Zogame_Games_openExitGame(Zogame_OpenExitGameCallback openExitGameCallback) {
    Guarded("Zogame_Games_openExitGame", [&] {
        zohost::Library& lib = library();
        // The answer is handed over as a function, so the settings are read when the dialog code
        // calls it, not here.
        lib.exitDialog.Open(openExitGameCallback, lib.appThread,
                            [&lib] { return lib.Settings().exitDialogAnswer; });
    });
}

ZOHOST_EXPORT void Zogame_Ads_loadExpressAd(const char* adPositionName, int32_t percentWidth,
                                            int32_t percentHeight) {
    // A desktop advert is drawn when shown; there is nothing to fetch ahead.
    Guarded("Zogame_Ads_loadExpressAd", [&] {
        library().log.Note("express advert \"" + Str(adPositionName) + "\" ready (" +
                           std::to_string(percentWidth) + " x " + std::to_string(percentHeight) +
                           " thousandths)");
    });
}

// The caller owns the map and gives it back to zogame_cmap_cleanup. Null comes back if it could
// not be made, and the two functions below and setDefaultUserInfo accept that null.
ZOHOST_EXPORT zogame_cmap* zogame_cmap_init_str_str(void) {
    zogame_cmap* map = nullptr;
    Guarded("zogame_cmap_init_str_str", [&] { map = new zogame_cmap; });
    return map;
}

// A null map or key is ignored, since a std::string cannot be made from a null pointer. Setting a
// key again replaces its value.
ZOHOST_EXPORT void zogame_cmap_setValue_str_str(zogame_cmap* map, const char* key, const char* value) {
    if (!map || !key) return;
    Guarded("zogame_cmap_setValue_str_str", [&] { map->values[key] = Str(value); });
}

// Needs no guard: it touches no library state, and deleting null does nothing.
ZOHOST_EXPORT void zogame_cmap_cleanup(zogame_cmap* map) {
    delete map;
}

ZOHOST_EXPORT void Zogame_GameRank_setDefaultUserInfo(const char* mode_id, zogame_cmap* userInfo) {
    if (!mode_id || !*mode_id || !userInfo) return;
    // Copied: the game frees the map right after this call.
    Guarded("Zogame_GameRank_setDefaultUserInfo",
            [&] { library().ranks.SetUserInfo(mode_id, userInfo->values); });
}

// The result starts as kRankNotSaved (-2), which the game receives when the store throws or the
// process is already exiting.
ZOHOST_EXPORT int32_t Zogame_GameRank_updateRankInfoLocal(const char* mode_id, const char* rank_mode) {
    int32_t result = zohost::kRankNotSaved;
    Guarded("Zogame_GameRank_updateRankInfoLocal",
            [&] { result = library().ranks.UpdateLocal(Str(mode_id), Str(rank_mode)); });
    return result;
}

ZOHOST_EXPORT int32_t Zogame_GameRank_updateRankInfoNetSync(const char* mode_id, const char* rank_mode) {
    // There is no ranking server on a desktop: the sync records itself and succeeds.
    int32_t result = zohost::kRankNotSaved;
    Guarded("Zogame_GameRank_updateRankInfoNetSync",
            [&] { result = library().ranks.Sync(Str(mode_id), Str(rank_mode)); });
    return result;
}

ZOHOST_EXPORT void Zogame_ZoCrash_printLog(int32_t priority, const char* text) {
    Guarded("Zogame_ZoCrash_printLog", [&] { library().log.Write(priority, Str(text)); });
}

ZOHOST_EXPORT void Zogame_ZoCrash_reportException2(int32_t category, const char* type, const char* msg,
                                                   const char* traceback, int32_t quitProgram) {
    Guarded("Zogame_ZoCrash_reportException2", [&] {
        const zohost::CrashReport report{category, Str(type), Str(msg), Str(traceback), quitProgram != 0};
        zohost::Library& lib = library();
        // A repeat that was merely counted gets a quiet note, while a new or unsaved report is a
        // warning and so also shows on stderr.
        const zohost::CrashReports::Written written = lib.crashes.Write(report);
        if (written.counted)
            lib.log.Note("exception report " + report.type + " repeated (" + std::to_string(written.repeats) +
                         " so far), counted in " + written.file.filename().string());
        else
            lib.log.Warn(
                "exception report " + report.type +
                (written.file.empty() ? " not saved" : " goes to " + written.file.filename().string()));
        // The game asked the SDK to end it after an uncaught report, as a phone's SDK ends the
        // app: only once the report (Write waited for it) and the counts owed are on disk.
        if (report.quitProgram) {
            // Must come before _Exit, which runs no destructors or exit handlers that could still
            // write the counts.
            lib.crashes.Flush();
            lib.log.Warn("the game asked to end after this report; ending it");
            std::_Exit(zohost::kQuitAfterReportStatus);
        }
    });
}

ZOHOST_EXPORT void Zogame_ZoCrash_flushReports(void) {
    Guarded("Zogame_ZoCrash_flushReports", [] { library().crashes.Flush(); });
}

// The game or host sees kBadConfiguration unless Configure ran to its end and gave its own result.
ZOHOST_EXPORT int32_t Zogame_Host_configure(const char* settingsJson) {
    int32_t result = zohost::kBadConfiguration;
    Guarded("Zogame_Host_configure", [&] { result = zohost::Configure(Str(settingsJson)); });
    return result;
}

// Returns the length of the whole text, without a terminator, whatever the buffer's size: 300
// bytes of settings with a size of 128 still return 300, so a caller can tell that its buffer was
// too small. A failure returns 0.
ZOHOST_EXPORT int32_t Zogame_Host_getSettings(char* settingsJson, int32_t size) {
    int32_t length = 0;
    Guarded("Zogame_Host_getSettings", [&] {
        const std::string text = zohost::Dump(library().Settings().ToJson(), -1);
        zohost::CopyOut(text, settingsJson, size);
        length = static_cast<int32_t>(text.size());
    });
    return length;
}

ZOHOST_EXPORT void Zogame_Host_setExitDialogPresenter(Zogame_Host_ExitDialogPresenter presenter) {
    library().exitDialog.SetPresenter(presenter);
}

} // extern "C"
