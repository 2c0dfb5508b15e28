#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "shell/deliberate_fault.h"

class DesktopHost;
class JavaRuntime;

inline constexpr const char* kLoadingScene = "LoadingScene";

struct SessionConfig {
    std::filesystem::path dataDir;
    std::filesystem::path assetDir;
    std::uint64_t seed = 0;
    double step = 1.0 / 60.0;
    int screenWidth = 1080;
    int screenHeight = 2248;
    bool devKeys = false;
    std::optional<int> startLevel;
    std::optional<std::uint64_t> dealSeed;
    // For developers: the crash the game makes on purpose.
    deliberate_fault::Fault deliberateFault = deliberate_fault::Fault::None;
    // Of every text the game and its SDK screens show.
    engine::Language language = engine::Language::Chinese;
    // The desktop device SDK: its libraries next to the executable, its activity and screens.
    bool deviceSdk = false;
    std::optional<std::string> channel;
    std::optional<std::string> adsMode;
    // Whether the SDK shows its screens (adverts, the exit dialog) as in a window; absent: it
    // does where there is one. A replay shows them where its recorded run did.
    std::optional<bool> sdkScreens;
    // Answers the SDK's Java calls in place of the desktop activity (a Java one through JNI);
    // the session's caller keeps it alive for the session.
    JavaRuntime* javaRuntime = nullptr;
    // The loading scene starts the SDK and loads the main scene; a tool that needs only the
    // main scene (the map view) starts there.
    std::string startScene = kLoadingScene;
    // In a window, the last frame of every step is read back for a screenshot that may be
    // asked for next; reading it stalls the drawing, so only a session that takes them does.
    bool keepFrames = true;
};

// One run of the game, stepped on a virtual clock: the engine, the main scene, and the ways a
// test, a bot or the control protocol drive it and look inside. Given a window, every step is
// drawn there too.
class GameSession {
public:
    // `window` draws and sounds from the start, so sources that play as the scene loads use
    // its audio device; without one the session runs on its headless back end.
    explicit GameSession(const SessionConfig& config, engine::Backend* window = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool booted() const { return booted_; }
    engine::Engine& engine() { return *engine_; }
    engine::HeadlessBackend& backend() { return backend_; }

    // With a window, the player's own input there is dropped, so a script replays exactly;
    // closing the window quits the game.
    void Step(long long frames = 1);
    // Runs enough frames for `seconds` of game time to pass.
    void Seconds(double seconds);

    enum class Phase { Down, Held, Up };
    void Key(const std::string& key, Phase phase);
    // Screen pixels, origin at the bottom left.
    void Pointer(glm::vec2 position, Phase phase);
    // Presses and releases at the centre of a UI object (two frames).
    bool Click(const std::string& path, std::string* error = nullptr);
    // Presses and releases where the main camera shows a world object (two frames).
    bool Tap(const std::string& path, std::string* error = nullptr);

    // Writes the last frame drawn in the window as a PNG file.
    bool Screenshot(const std::filesystem::path& file, std::string* error = nullptr);

    nlohmann::json Prefs() const;
    nlohmann::json Tree(const std::string& path) const;
    nlohmann::json Log(std::uint64_t since) const;

private:
    engine::HeadlessBackend backend_;
    engine::Backend* window_ = nullptr;
    bool keepFrames_ = true;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<DesktopHost> host_;
    JavaRuntime* javaRuntime_ = nullptr;
    bool booted_ = false;
};

// The resource folder next to the executable, or in its install prefix.
std::filesystem::path DefaultAssetFolder();
// Where the device SDK's libraries are: next to the executable, or in its install prefix.
std::filesystem::path SdkLibraryFolder();
