#include "engine/engine.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unistd.h>

#include "engine/audio_device.h"
#include "engine/backend.h"
#include "engine/builtin_components.h"
#include "engine/data_folder.h"
#include "engine/frame_tap.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
} // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), texts_(config_.assetDir / "Texts", config_.language),
      resources_(std::make_unique<Resources>(config_.assetDir)), world_(std::make_unique<World>()),
      eventSystem_(std::make_unique<EventSystem>()), nullAudio_(std::make_unique<NullAudioDevice>()) {
    if (g_current) throw std::logic_error("only one engine may exist at a time");
    g_current = this;
    RegisterBuiltinComponents();
    random_.Seed(config_.seed);
    screen_.width = config_.screenWidth;
    screen_.height = config_.screenHeight;
    log().SetFrame(0);
    if (!config_.dataDir.empty()) {
        // A folder that cannot be written still lets the game be played, without keeping it.
        if (std::string why; !DataFolderWritable(config_.dataDir, &why))
            saves_.Tell("cannot write " + config_.dataDir.string() + ": " + why, time_.unscaledTime);
        std::string error;
        const std::filesystem::path file = config_.dataDir / "settings.json";
        if (!settings_.Load(file, &error)) {
            log().Error(error);
            // Its damaged file could not be kept aside: the store is never written over it.
            if (settings_.file().empty()) saves_.Withheld(file.string(), error);
        }
    }
}

Engine::~Engine() {
    // Settings are saved while everything still exists. The world goes before g_current is
    // cleared, so code that runs as it is torn down can still call Engine::Get().
    Shutdown();
    sceneLoads_.clear();
    world_.reset();
    routines_.Clear();
    tweens_.KillAll();
    g_current = nullptr;
}

Engine& Engine::Get() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::Exists() {
    return g_current != nullptr;
}

AudioDevice& Engine::audio() {
    // The answer changes when a back end is set or removed, so ask again rather than keep the
    // reference.
    return backend_ ? backend_->audio() : *nullAudio_;
}

void Engine::Frame(double realDelta) {
    // 1. input and clocks
    if (tap_) tap_->BeforeFrame(realDelta, input_.queued(), screen_);
    ++time_.frameCount;
    log().SetFrame(time_.frameCount);
    input_.BeginFrame();
    const double scaledExact = std::min(realDelta, static_cast<double>(time_.maximumDeltaTime)) *
                               static_cast<double>(time_.timeScale);
    const float real = static_cast<float>(realDelta);
    const float scaled = static_cast<float>(scaledExact);
    time_.unscaledDeltaTime = real;
    time_.unscaledDeltaTimeAsDouble = realDelta;
    time_.unscaledTime += realDelta;
    time_.deltaTime = scaled;
    time_.deltaTimeAsDouble = scaledExact;
    time_.time += scaledExact;

    // 2. fixed steps
    fixedAccumulator_ += scaled;
    int steps = 0;
    while (fixedAccumulator_ + 1e-6 >= time_.fixedDeltaTime && steps < time_.maximumFixedSteps) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.deltaTimeAsDouble = time_.fixedDeltaTime;
        world_->FixedUpdateAll();
        ++steps;
    }
    if (steps == time_.maximumFixedSteps) fixedAccumulator_ = 0.0; // drop what a slow frame owes
    time_.deltaTime = scaled;
    time_.deltaTimeAsDouble = scaledExact;

    // 3. behaviours, then the UI's pointer events
    world_->StartPending();
    world_->UpdateAll();
    eventSystem_->Process();

    // 4. routines waiting on time or the next frame
    routines_.ResumeTimed();
    // 5. tweens
    tweens_.Advance(scaledExact, realDelta);
    // 6. drawing
    if (backend_) backend_->Render(*this);
    // 7. routines waiting for the end of the frame
    routines_.ResumeEndOfFrame();
    // 8. scene loads advance; free what was destroyed, save changed settings
    AdvanceSceneLoads();
    world_->FreeDestroyed();
    SaveSettings();
    if (tap_) tap_->AfterFrame(*this);
}

void Engine::SaveSettings() {
    // A folder that cannot be written fails every frame that changes a setting: each is tried
    // again, and the report keeps the log from hearing of every one.
    std::string error;
    if (settings_.SaveIfDirty(&error)) {
        if (!settings_.file().empty()) saves_.Saved(settings_.file().string());
        return;
    }
    SaveFailed(settings_.file(), error);
}

void Engine::SaveFailed(const std::filesystem::path& file, const std::string& error) {
    saves_.Failed(file.string(), error, time_.unscaledTime);
}

void Engine::SaveWithheld(const std::filesystem::path& file, const std::string& why) {
    saves_.Withheld(file.string(), why);
}

void Engine::Saved(const std::filesystem::path& file) {
    saves_.Saved(file.string());
}

void Engine::Shutdown() {
    // RunLoop calls this and the destructor calls it again; the flag makes the second call do
    // nothing.
    if (shutDown_) return;
    shutDown_ = true;
    SaveSettings();
}

std::shared_ptr<Template> Engine::SceneTemplate(const std::string& name) {
    auto scene = resources_->Load<Template>("Scene/" + name);
    // LoadScene reads "objects" without a check of its own, so a template that lacks it counts as
    // missing.
    if (!scene || !scene->tree().contains("objects")) {
        log().Error("scene " + name + " is missing");
        return nullptr;
    }
    return scene;
}

void Engine::ReplaceScene(const std::string& name, std::vector<std::unique_ptr<SceneObject>> roots) {
    world_->DestroyScene();
    world_->FreeDestroyed();
    for (auto& obj : roots)
        world_->Adopt(std::move(obj), nullptr);
    sceneName_ = name;
}

bool Engine::LoadScene(const std::string& name) {
    auto scene = SceneTemplate(name);
    if (!scene) return false;
    // The roots are built before the old scene is touched. One that fails is logged and left out,
    // and the scene still comes in without it.
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (const auto& entry : scene->tree()["objects"]) {
        std::string error;
        auto obj = resources_->Build(entry, false, &error);
        if (!obj) {
            log().Error("scene " + name + ": " + error);
            continue;
        }
        roots.push_back(std::move(obj));
    }
    ReplaceScene(name, std::move(roots));
    return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto scene = SceneTemplate(name);
    if (!scene) return nullptr;
    auto op = std::make_shared<AsyncOperation>(name, std::move(scene));
    // The list shares ownership, so the load goes on even if the caller drops its pointer.
    sceneLoads_.push_back(op);
    return op;
}

void Engine::AdvanceSceneLoads() {
    // Index loop: a scene that comes in may start loading another.
    for (std::size_t i = 0; i < sceneLoads_.size(); ++i) {
        // A copy, not a reference: a LoadSceneAsync call made during this pass can grow the vector
        // and move its elements.
        const std::shared_ptr<AsyncOperation> op = sceneLoads_[i];
        auto roots = op->Advance(*resources_);
        if (op->isDone()) ReplaceScene(op->sceneName(), std::move(roots));
    }
    std::erase_if(sceneLoads_, [](const auto& op) { return op->isDone(); });
}

bool Backend::SaveKeptFrame(const std::filesystem::path&, std::string* error) {
    if (error) *error = std::string("the ") + name() + " back end draws no picture to save";
    return false;
}

namespace {
volatile std::sig_atomic_t g_stop = 0;
// The write end of the stop notices' pipe, read by a signal handler: lock-free.
std::atomic<int> g_stopNotice{-1};
static_assert(std::atomic<int>::is_always_lock_free);
} // namespace

void RequestStop() {
    g_stop = 1;
    // Until StopNotices has made the pipe the descriptor is -1, and the flag alone carries the
    // request.
    if (const int fd = g_stopNotice.load(); fd >= 0) {
        const char byte = 1;
        // The pipe does not block: when it is full this byte is lost, but the unread ones still
        // show the stop.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
}
bool StopRequested() {
    return g_stop != 0;
}

int StopNotices() {
    // Runs once, on the first call. A failure is kept too, so later calls return -1 again.
    static const int readEnd = [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
        // Stored before g_stop is checked, so a stop that arrives in between is noticed by
        // RequestStop, by the check or by both.
        g_stopNotice.store(fds[1]);
        // A stop asked for before the pipe was there still shows in it.
        if (g_stop) RequestStop();
        return fds[0];
    }();
    return readEnd;
}

long long RunLoop(Engine& engine, Backend& backend, long long frames) {
    engine.SetBackend(&backend);
    long long ran = 0;
    bool paused = false;
    // A negative count means no limit. Passes spent hidden do not count as frames.
    while (!engine.quitRequested() && !StopRequested() && (frames < 0 || ran < frames)) {
        if (!backend.PollEvents(engine.input())) break;
        if (backend.hidden()) {
            if (!paused) {
                paused = true;
                engine.audio().SetPaused(true);
                log().Info("the window is hidden: the game pauses");
            }
            backend.WaitWhileHidden();
            continue;
        }
        double delta = backend.NextDelta();
        if (paused) {
            paused = false;
            engine.audio().SetPaused(false);
            log().Info("the window shows again: the game goes on");
            // The time spent hidden is not the game's: it goes on by one frame.
            const int rate = engine.time().targetFrameRate;
            // A target rate of 30 gives 1/30 s; zero or a negative rate falls back to 1/60 s.
            delta = 1.0 / (rate > 0 ? rate : 60);
        }
        engine.Frame(delta);
        ++ran;
        if (engine.quitRequested()) break;
        backend.WaitForNextFrame(engine.time().targetFrameRate);
    }
    engine.Shutdown();
    return ran;
}

} // namespace engine
