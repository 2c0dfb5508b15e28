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

} // namespace zohost
