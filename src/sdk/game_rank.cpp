#include "sdk/game_rank.h"

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/cmap_c.h"
#include "sdk/zo_thread.h"

namespace {

// The native map, freed however the call ends: the library must not keep it.
class NativeMap {
public:
    NativeMap() : map_(CMap_c::zogame_cmap_init_str_str()) {}
    ~NativeMap() {
        try {
            if (map_) CMap_c::zogame_cmap_cleanup(map_);
        } catch (...) {
        }
    }
    NativeMap(const NativeMap&) = delete;
    NativeMap& operator=(const NativeMap&) = delete;

    void Set(const std::string& key, const std::string& value) {
        const sdk_binding::CString k(key);
        const sdk_binding::CString v(value);
        CMap_c::zogame_cmap_setValue_str_str(map_, k.get(), v.get());
    }
    zogame_cmap* get() const { return map_; }

private:
    zogame_cmap* map_;
};

// One updateRankInfo call. Owned jointly by its worker and the task it posts, so it lives exactly
// as long as either needs it, however late the network answers.
struct RankUpdateCall {
    std::string mode_id;
    std::string rank_mode;
    UpdateRankInfoCallback callback;
    std::int32_t retcode = 0;
};

// The refreshes' workers. Never destroyed: one left to finish alone may end after exit began.
struct Workers {
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::thread> threads;
    int running = 0;
};

void JoinAtExit() {
    // What a game's end did not wait for: the finished workers are joined, the others let go.
    GameRank::WaitForRefreshes(std::chrono::milliseconds(0));
}

Workers& workers() {
    static Workers* w = [] {
        auto* made = new Workers;
        std::atexit(&JoinAtExit);
        return made;
    }();
    return *w;
}

} // namespace

void GameRank::WaitForRefreshes(std::chrono::milliseconds limit) {
    Workers& w = workers();
    std::vector<std::thread> threads;
    bool all = false;
    {
        std::unique_lock lock(w.mutex);
        all = w.finished.wait_for(lock, limit, [&] { return w.running == 0; });
        threads.swap(w.threads);
    }
    for (std::thread& t : threads)
        if (all)
            t.join();
        else
            t.detach();
}

int GameRank::RunningRefreshes() {
    Workers& w = workers();
    std::lock_guard lock(w.mutex);
    return w.running;
}

void GameRank::setDefaultUserInfo(const std::string& mode_id, const UserInfo& userInfo) {
    NativeMap map;
    map.Set("user_name", userInfo.userName);
    map.Set("user_sex", std::to_string(userInfo.sex));
    map.Set("user_image", userInfo.headImgUrl);
    const sdk_binding::CString mode(mode_id);
    GameRank_c::Zogame_GameRank_setDefaultUserInfo(mode.get(), map.get());
}

void GameRank::updateRankInfo(const std::string& mode_id, const std::string& rank_mode,
                              UpdateRankInfoCallback callback) {
    auto call = std::make_shared<RankUpdateCall>();
    call->mode_id = mode_id;
    call->rank_mode = rank_mode;
    call->callback = std::move(callback);
    {
        const sdk_binding::CString mode(mode_id);
        const sdk_binding::CString rank(rank_mode);
        GameRank_c::Zogame_GameRank_updateRankInfoLocal(mode.get(), rank.get());
    }
    // Resolved here, so that a missing entry fails this call instead of the worker.
    const auto netSync = GameRank_c::Zogame_GameRank_updateRankInfoNetSync.Resolve();
    const std::uint64_t game = ZoThread::currentGame();
    // On a worker of its own: the refresh may outlive the start-up scene, and the end of the game
    // waits for it only so long (WaitForRefreshes). It touches only its call record, the
    // dispatcher's queue and the workers' list, which are never destroyed.
#ifdef __EMSCRIPTEN__
    // A browser build has no threads: the refresh runs now, and its answer still comes at the
    // next drain of the queue, as a worker's would.
    (void)game;
    call->retcode = netSync(call->mode_id.c_str(), call->rank_mode.c_str());
    ZoThread::MainThreadDispatcher& d = ZoThread::MainThreadDispatcher::Get();
    std::lock_guard lock(d.queueMutex);
    d.msgQueue.push_back([call] {
        if (call->callback) call->callback(call->retcode);
    });
#else
    Workers& w = workers();
    std::lock_guard lock(w.mutex);
    ++w.running;
    w.threads.emplace_back([call, netSync, game, &w] {
        call->retcode = netSync(call->mode_id.c_str(), call->rank_mode.c_str());
        ZoThread::postToGame(game, [call] {
            if (call->callback) call->callback(call->retcode);
        });
        {
            std::lock_guard done(w.mutex);
            --w.running;
        }
        w.finished.notify_all();
    });
#endif
}
