// A stand-in for the device SDK's "zogame" library: it records every call in order and answers
// as the tests tell it through the FakeZogame_* functions. Built twice: in full, and without a few
// entry points (FAKE_ZOGAME_PARTIAL) to check what a library that lacks them does to the game.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/boundary/zogame_abi.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

struct zogame_cmap {
    std::vector<std::pair<std::string, std::string>> entries;
};

namespace {

struct Call {
    std::string name;
    std::vector<std::string> args;
    bool worker = false; // made off the thread that initialised the library
};

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<Call> g_calls;
std::string g_projectId;
std::thread::id g_initThread;
Zogame_RequestAppThreadFunc g_request = nullptr;
Zogame_OpenExitGameCallback g_exitCallback = nullptr;
std::vector<std::int32_t> g_exitAnswers;
std::set<zogame_cmap*> g_liveMaps;
std::int32_t g_netSyncResult = 0;
bool g_holdNetSync = false;
int g_netSyncWaiting = 0;
std::string g_keepReportsIn;

std::string Str(const char* s) {
    return s ? std::string(s) : std::string("<null>");
}

void Record(std::string name, std::vector<std::string> args = {}) {
    std::lock_guard lock(g_mutex);
    const bool worker = g_initThread != std::thread::id() && std::this_thread::get_id() != g_initThread;
    g_calls.push_back(Call{std::move(name), std::move(args), worker});
    g_changed.notify_all();
}

[[maybe_unused]] void CopyOut(const std::string& s, char* buffer, std::int32_t size) {
    if (!buffer || size <= 0) return;
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
}

} // namespace

FAKE_EXPORT void Zogame_SdkLoader_setRequestAppThreadFunc(Zogame_RequestAppThreadFunc f) {
    {
        std::lock_guard lock(g_mutex);
        g_request = f;
    }
    Record("Zogame_SdkLoader_setRequestAppThreadFunc", {f ? "set" : "<null>"});
}

FAKE_EXPORT void Zogame_SdkLoader_init(void) {
    {
        std::lock_guard lock(g_mutex);
        g_initThread = std::this_thread::get_id();
    }
    Record("Zogame_SdkLoader_init");
}

FAKE_EXPORT void Zogame_SdkLoader_dispatchAppThread(void) {
    Record("Zogame_SdkLoader_dispatchAppThread");
    std::vector<std::int32_t> answers;
    Zogame_OpenExitGameCallback callback = nullptr;
    {
        std::lock_guard lock(g_mutex);
        answers.swap(g_exitAnswers);
        callback = g_exitCallback;
    }
    // A real dialog answers each press; the game must make sure only one reaches it.
    for (std::int32_t yes : answers)
        if (callback) callback(yes);
}

#ifndef FAKE_ZOGAME_PARTIAL
FAKE_EXPORT void Zogame_Games_getPrjectId(char* prjectId, int32_t size) {
    Record("Zogame_Games_getPrjectId", {std::to_string(size)});
    std::string id;
    {
        std::lock_guard lock(g_mutex);
        id = g_projectId;
    }
    CopyOut(id, prjectId, size);
}

FAKE_EXPORT void Zogame_Ads_loadExpressAd(const char* adPositionName, int32_t percentWidth,
                                          int32_t percentHeight) {
    Record("Zogame_Ads_loadExpressAd",
           {Str(adPositionName), std::to_string(percentWidth), std::to_string(percentHeight)});
}

FAKE_EXPORT int32_t Zogame_GameRank_updateRankInfoNetSync(const char* mode_id, const char* rank_mode) {
    Record("Zogame_GameRank_updateRankInfoNetSync", {Str(mode_id), Str(rank_mode)});
    std::unique_lock lock(g_mutex);
    ++g_netSyncWaiting;
    g_changed.notify_all();
    g_changed.wait(lock, [] { return !g_holdNetSync; });
    --g_netSyncWaiting;
    return g_netSyncResult;
}
#endif

FAKE_EXPORT void Zogame_Games_openExitGame(Zogame_OpenExitGameCallback cb) {
    {
        std::lock_guard lock(g_mutex);
        g_exitCallback = cb;
    }
    Record("Zogame_Games_openExitGame", {cb ? "set" : "<null>"});
}

FAKE_EXPORT zogame_cmap* zogame_cmap_init_str_str(void) {
    auto* map = new zogame_cmap;
    {
        std::lock_guard lock(g_mutex);
        g_liveMaps.insert(map);
    }
    Record("zogame_cmap_init_str_str");
    return map;
}

FAKE_EXPORT void zogame_cmap_setValue_str_str(zogame_cmap* map, const char* key, const char* value) {
    Record("zogame_cmap_setValue_str_str", {Str(key), Str(value)});
    if (map) map->entries.emplace_back(Str(key), Str(value));
}

FAKE_EXPORT void zogame_cmap_cleanup(zogame_cmap* map) {
    Record("zogame_cmap_cleanup");
    {
        std::lock_guard lock(g_mutex);
        g_liveMaps.erase(map);
    }
    delete map;
}

FAKE_EXPORT void Zogame_GameRank_setDefaultUserInfo(const char* mode_id, zogame_cmap* userInfo) {
    std::string entries;
    if (userInfo)
        for (const auto& [k, v] : userInfo->entries)
            entries += (entries.empty() ? "" : ",") + k + "=" + v;
    Record("Zogame_GameRank_setDefaultUserInfo", {Str(mode_id), entries});
}

FAKE_EXPORT int32_t Zogame_GameRank_updateRankInfoLocal(const char* mode_id, const char* rank_mode) {
    Record("Zogame_GameRank_updateRankInfoLocal", {Str(mode_id), Str(rank_mode)});
    return 0;
}

FAKE_EXPORT void Zogame_ZoCrash_printLog(int32_t priority, const char* text) {
    Record("Zogame_ZoCrash_printLog", {std::to_string(priority), Str(text)});
}

FAKE_EXPORT void Zogame_ZoCrash_reportException2(int32_t category, const char* type, const char* msg,
                                                 const char* traceback, int32_t quitProgram) {
    Record("Zogame_ZoCrash_reportException2",
           {std::to_string(category), Str(type), Str(msg), Str(traceback), std::to_string(quitProgram)});
}

// The calls are kept in memory; a flush puts the reports made so far in a file, if told where,
// so that a process that aborts can show what it had flushed.
FAKE_EXPORT void Zogame_ZoCrash_flushReports(void) {
    Record("Zogame_ZoCrash_flushReports");
    std::lock_guard lock(g_mutex);
    if (g_keepReportsIn.empty()) return;
    std::ofstream out(g_keepReportsIn, std::ios::trunc);
    for (const Call& c : g_calls)
        if (c.name == "Zogame_ZoCrash_reportException2" && c.args.size() > 1) out << c.args[1] << "\n";
}

// ---- driven by the tests ----

FAKE_EXPORT void FakeZogame_Reset(void) {
    std::lock_guard lock(g_mutex);
    g_calls.clear();
    g_projectId = "fake-project";
    g_exitAnswers.clear();
    g_netSyncResult = 0;
    g_holdNetSync = false;
    g_keepReportsIn.clear();
    g_changed.notify_all();
}

FAKE_EXPORT int32_t FakeZogame_CallCount(void) {
    std::lock_guard lock(g_mutex);
    return static_cast<int32_t>(g_calls.size());
}

// Writes call `index` as name, then its arguments, each ended by a NUL; returns the size needed.
FAKE_EXPORT int32_t FakeZogame_CopyCall(int32_t index, char* buffer, int32_t size, int32_t* worker) {
    std::lock_guard lock(g_mutex);
    if (index < 0 || index >= static_cast<int32_t>(g_calls.size())) return -1;
    const Call& c = g_calls[static_cast<std::size_t>(index)];
    std::string packed = c.name + '\0';
    for (const auto& a : c.args)
        packed += a + '\0';
    if (worker) *worker = c.worker ? 1 : 0;
    if (buffer && size >= static_cast<int32_t>(packed.size()))
        std::memcpy(buffer, packed.data(), packed.size());
    return static_cast<int32_t>(packed.size());
}

FAKE_EXPORT int32_t FakeZogame_LiveMaps(void) {
    std::lock_guard lock(g_mutex);
    return static_cast<int32_t>(g_liveMaps.size());
}

FAKE_EXPORT void FakeZogame_SetProjectId(const char* id) {
    std::lock_guard lock(g_mutex);
    g_projectId = id ? id : "";
}

// Asks for the main thread, as the library does when it has work; on this thread or on a new one.
FAKE_EXPORT void FakeZogame_RequestAppThread(int32_t times, int32_t fromWorker) {
    Zogame_RequestAppThreadFunc request = nullptr;
    {
        std::lock_guard lock(g_mutex);
        request = g_request;
    }
    if (!request) return;
    auto ask = [request, times] {
        for (int32_t i = 0; i < times; ++i)
            request();
    };
    if (fromWorker)
        std::thread(ask).join();
    else
        ask();
}

// The player presses a button of the exit dialog; the answer goes out at the next dispatch.
FAKE_EXPORT void FakeZogame_AnswerExitDialog(int32_t yes, int32_t fromWorker) {
    {
        std::lock_guard lock(g_mutex);
        g_exitAnswers.push_back(yes);
    }
    FakeZogame_RequestAppThread(1, fromWorker);
}

FAKE_EXPORT void FakeZogame_KeepReportsOnFlush(const char* file) {
    std::lock_guard lock(g_mutex);
    g_keepReportsIn = file ? file : "";
}

FAKE_EXPORT void FakeZogame_HoldNetSync(int32_t hold, int32_t result) {
    std::lock_guard lock(g_mutex);
    g_holdNetSync = hold != 0;
    g_netSyncResult = result;
    g_changed.notify_all();
}

// Waits until `count` network syncs are held; 0 when that does not happen within the time.
FAKE_EXPORT int32_t FakeZogame_WaitForNetSyncs(int32_t count, int32_t timeoutMs) {
    std::unique_lock lock(g_mutex);
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [count] { return g_netSyncWaiting >= count; })
               ? 1
               : 0;
}
