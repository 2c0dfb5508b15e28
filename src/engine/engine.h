#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/save_report.h"
#include "engine/scene_load.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "engine/texts.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace engine {

class Backend;
class AudioDevice;
class EventSystem;
class FrameTap;

struct EngineConfig {
    std::filesystem::path dataDir;  // the player's data folder; settings live here
    std::filesystem::path assetDir; // resource templates and data by resource path
    std::uint64_t seed = 0;
    int screenWidth = 1080;
    int screenHeight = 2248;
    Language language = Language::Chinese; // of the player's texts (assetDir/Texts)
};

// The platform layer's state for one run: scene tree, clocks, input, settings, resources,
// random source, routines and tweens. Exactly one exists at a time; tests make a new one.
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    const EngineConfig& config() const { return config_; }
    // The thread that made the engine: the one that runs every frame.
    std::thread::id mainThread() const { return mainThread_; }
    World& world() { return *world_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Settings& settings() { return settings_; }
    Resources& resources() { return *resources_; }
    Random& random() { return random_; }
    const Texts& texts() const { return texts_; }
    Tweens& tweens() { return tweens_; }
    RoutineScheduler& routines() { return routines_; }
    Screen& screen() { return screen_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    AudioDevice& audio();

    // The back end draws at step 6 and supplies the audio device; absent means headless.
    void SetBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }

    // One frame, advancing the clocks by realDelta seconds.
    void Frame(double realDelta);
    // Where every frame's step, input and screen size pass on their way in; null: nowhere.
    void SetFrameTap(FrameTap* tap) { tap_ = tap; }

    // Asks the run loop to end after this frame.
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Saves what must survive; called once when the run ends.
    void Shutdown();
    // Saves of the player's files report here (see SaveReport): a failure is said in the log
    // at most once a minute; a withheld save, whose reason the caller has said, is not.
    void SaveFailed(const std::filesystem::path& file, const std::string& error);
    void SaveWithheld(const std::filesystem::path& file, const std::string& why);
    void Saved(const std::filesystem::path& file);
    // Why a file of the player's was not saved the last time it was to be (the first such
    // file: the settings, the game's own), or "" when each one was.
    std::string saveError() const { return saves_.unsaved(); }

    // Loads "Scene/" + name as the new set of roots.
    bool LoadScene(const std::string& name);
    // Starts loading "Scene/" + name over the coming frames (see AsyncOperation); nullptr, with
    // an error in the log, when there is no such scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // The scene that was put in place last ("" before the first).
    const std::string& sceneName() const { return sceneName_; }

private:
    std::shared_ptr<Template> SceneTemplate(const std::string& name);
    // Puts `roots` in place of every root that is not persistent.
    void ReplaceScene(const std::string& name, std::vector<std::unique_ptr<SceneObject>> roots);
    void AdvanceSceneLoads();
    void SaveSettings();

    EngineConfig config_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    Time time_;
    Input input_;
    Settings settings_;
    Random random_;
    Texts texts_;
    Screen screen_;
    std::unique_ptr<Resources> resources_;
    RoutineScheduler routines_;
    Tweens tweens_;
    std::unique_ptr<World> world_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<AudioDevice> nullAudio_;
    Backend* backend_ = nullptr;
    FrameTap* tap_ = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> sceneLoads_;
    std::string sceneName_;
    double fixedAccumulator_ = 0.0;
    bool quit_ = false;
    bool shutDown_ = false;
    SaveReport saves_;
};

// Shortcuts for the running engine.
inline Engine& engine() {
    return Engine::Get();
}
inline Time& time() {
    return Engine::Get().time();
}
inline Input& input() {
    return Engine::Get().input();
}
inline Settings& settings() {
    return Engine::Get().settings();
}
inline Resources& resources() {
    return Engine::Get().resources();
}
inline Random& random() {
    return Engine::Get().random();
}
inline const Texts& texts() {
    return Engine::Get().texts();
}
inline World& world() {
    return Engine::Get().world();
}
inline Screen& screen() {
    return Engine::Get().screen();
}

} // namespace engine
