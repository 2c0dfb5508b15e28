#pragma once

#include <filesystem>
#include <mutex>

#include "sdk/host/zogame/app_thread.h"
#include "sdk/host/zogame/crash_reports.h"
#include "sdk/host/zogame/exit_dialog.h"
#include "sdk/host/zogame/host_settings.h"
#include "sdk/host/zogame/rank_store.h"
#include "sdk/host/zogame/sdk_log.h"

namespace zohost {

// Everything the library keeps between calls. Each member guards itself; `mutex` guards the
// settings and the data folder.
struct Library {
    Library();
    // Waits for the calls still inside the library, and refuses later ones.
    ~Library();

    std::mutex mutex;
    HostSettings settings;
    std::filesystem::path dataDir;
    bool configured = false;

    AppThread appThread;
    ExitDialog exitDialog;
    RankStore ranks;
    SdkLog log;
    // After the log, so it goes first: its writer may still have a line for the log.
    CrashReports crashes;

    HostSettings Settings() {
        std::lock_guard lock(mutex);
        return settings;
    }
};

Library& library();

// One call into the library, which may come from a thread that outlives it: a detached worker
// of the game (a ranking sync) can still call in while the process exits and the library's
// state is destroyed. A call marks itself in flight for its length; once the state is going,
// it is refused (false) and must not touch library().
class LibraryCall {
public:
    LibraryCall();
    ~LibraryCall();
    LibraryCall(const LibraryCall&) = delete;
    LibraryCall& operator=(const LibraryCall&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

} // namespace zohost
