#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "sdk/boundary/zogame_abi.h"
#include "sdk/sdk_binding.h"
#include "sdk/zo_utils.h"

enum class LogPriority : std::int32_t {
    Log = 0,
    Debug = 1,
    Info = 2,
    Warn = 3,
    Assert = 4,
    Error = 5,
    Exception = 6
};
const char* LogPriorityName(LogPriority p);

struct ZoCrash_c {
    static inline constinit const NativeEntry<decltype(&::Zogame_ZoCrash_printLog)> Zogame_ZoCrash_printLog{
        ZoUtils::ZOGAME_LIB, "Zogame_ZoCrash_printLog"};
    static inline constinit const NativeEntry<decltype(&::Zogame_ZoCrash_reportException2)>
        Zogame_ZoCrash_reportException2{ZoUtils::ZOGAME_LIB, "Zogame_ZoCrash_reportException2"};
    static inline constinit const NativeEntry<decltype(&::Zogame_ZoCrash_flushReports)>
        Zogame_ZoCrash_flushReports{ZoUtils::ZOGAME_LIB, "Zogame_ZoCrash_flushReports"};
};

// Hands the game's errors to the SDK's crash reporter. Sources, and what they stand for here:
// - the engine log: every error and exception line (listeners run on the writing thread);
// - the runtime's unhandled-exception event: std::terminate with an exception in flight. As the
//   runtime would, the exception is first written to the log; then one whose type is exactly
//   std::exception, the base type, is also handled as an uncaught exception;
// - what ends the process before anything can run (a fatal signal): a record in the data folder
//   that the next launch reports.
// A report never throws back into its source.
class ZoCrash {
public:
    static void init();
    static bool registerHostExceptionHandler();

    // Formats `format` ("{0}" and so on) with the arguments and sends it to the SDK's log; an empty
    // format sends nothing. Throws NotSupportedException when the SDK lacks the entry point.
    template <class... Args>
    static void printLog(LogPriority priority, std::string_view format, const Args&... args) {
        printLogArgs(priority, format, std::vector<std::string>{std::string(args)...});
    }
    static void printLogArgs(LogPriority priority, std::string_view format,
                             const std::vector<std::string>& args);

    static void onHostLogCallbackHandler(const std::string& condition, const std::string& stackTrace,
                                         engine::LogType type);
    static void onUncaughtExceptionHandler(std::exception_ptr exception);

    static void handleException(LogPriority priority, const std::string& name, const std::string& message,
                                const std::string& stackTrace, bool uncaught);
    static void handleException(const std::exception* exception, const std::string& message, bool uncaught);
    static void reportException(bool uncaught, const std::string& name, const std::string& reason,
                                const std::string& stackTrace);
    // Returns once the SDK has every report on disk; a library without the entry point is left
    // alone. Never throws.
    static void flushReports();

    // The stack trace as reports carry it; exposed for its tests.
    static std::string cleanStackTrace(const std::string& stackTrace);
    // A stack taken here, with the log's and the capture's own frames taken off its top.
    static std::string WithoutReporterFrames(const std::string& stack);

    static bool isInitialized() { return isInitialized_.load(); }
    // Asks the SDK to end the app after an uncaught report; off unless a build turns it on.
    static void setAutoQuitApplicationAfterReport(bool on) { autoQuitApplicationAfterReport_.store(on); }

    static constexpr std::int32_t kCategory = 4;
    static constexpr const char* kSignalReason = "the game was stopped by a fatal signal in its previous run";

private:
    static void reset();
    static void reportPendingSignal();

    // Read from any thread without a lock, hence atomics.
    static inline std::atomic<bool> isInitialized_{false};
    static inline std::atomic<bool> uncaughtAutoReportOnce_{false};
    static inline std::atomic<LogPriority> autoReportLogLevel_{LogPriority::Error};
    static inline std::atomic<bool> autoQuitApplicationAfterReport_{false};
    static inline std::atomic<int> logListener_{0};
};
