/*
 * Builds one run of the game, steps it frame by frame, and lets a caller inject input and read its
 * state as JSON. The constructor sets the global game options, makes the engine, picks the window
 * or the headless back end, installs the SDK host if asked, and loads the start scene last; the
 * destructor has a fixed order of its own. Key and Pointer only queue events, while Click and Tap
 * also run the frames between and after them. Frame times come from the headless back end's clock
 * even when a window draws.
 */
#include "app/game_session.h"

#include <chrono>
#include <cmath>
#include <unistd.h>

#include "app/scene_path.h"
#include "engine/camera.h"
#include "engine/statics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/android_manager.h"
#include "sdk/game_rank.h"
#include "sdk/host/desktop_host.h"
#include "sdk/native_library.h"
#include "shell/game_loder.h"
#include "shell/game_options.h"
#include "shell/main_mono.h"

namespace {

nlohmann::json Vec(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// Recurses through the children, so the result holds the whole subtree, inactive objects included.
// The keys "screenRect" and "text" are there only for objects that have them.
nlohmann::json Describe(const engine::SceneObject& o) {
    nlohmann::json j;
    j["name"] = o.name();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["position"] = Vec(o.transform()->position());
    // A RectTransform without a parent gets no rectangle. The four numbers are the lower corner
    // and then the size, not two corners.
    if (const auto* r = dynamic_cast<const engine::RectTransform*>(o.transform()); r && r->parent()) {
        const engine::Rect sr = r->screenRect();
        j["screenRect"] = nlohmann::json::array({sr.min.x, sr.min.y, sr.size.x, sr.size.y});
    }
    if (const auto* t = o.GetComponent<engine::Text>()) j["text"] = *t->text;
    nlohmann::json kinds = nlohmann::json::array();
    for (const auto& c : o.components())
        kinds.push_back(c->kind());
    j["components"] = std::move(kinds);
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < o.childCount(); ++i)
        children.push_back(Describe(*o.child(i)));
    j["children"] = std::move(children);
    return j;
}

} // namespace

// The first candidate that is a directory wins, so a build folder's assets hide installed ones. If
// the executable's link cannot be read, the result is relative to the working directory.
std::filesystem::path DefaultAssetFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    const std::filesystem::path dir = exe.parent_path();
    // The build folder's, then the installation's found from the executable (a package unpacked
    // under any root), then the configured prefix's.
    for (const auto& candidate :
         {dir / "assets", (dir / TRIPLEHEAP_DATA_FROM_EXE / "assets").lexically_normal(),
          std::filesystem::path(TRIPLEHEAP_INSTALL_DATA) / "assets"})
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    // None of the candidates exists. The path is still returned, and main names it when the scenes
    // fail to load.
    return dir / "assets";
}

// StartJavaActivity looks for its jar in this folder too, so a change to the search moves both.
std::filesystem::path SdkLibraryFolder() {
    const auto candidates = NativeLibrary::Candidates("zogame");
    std::error_code ec;
    // The host loads from the folder it is given; one the game itself would refuse is not given.
    for (const auto& c : candidates)
        if (std::filesystem::exists(c, ec) && NativeLibrary::Untrusted(c).empty()) return c.parent_path();
    return candidates.empty() ? std::filesystem::path() : candidates.front().parent_path();
}

GameSession::GameSession(const SessionConfig& config, engine::Backend* window)
    : backend_(config.step), window_(window), keepFrames_(config.keepFrames) {
    engine::EngineConfig ec;
    ec.dataDir = config.dataDir;
    ec.assetDir = config.assetDir.empty() ? DefaultAssetFolder() : config.assetDir;
    ec.seed = config.seed;
    ec.screenWidth = config.screenWidth;
    ec.screenHeight = config.screenHeight;
    ec.language = config.language;
    // These are statics, shared by the whole process: a later session overwrites them. They are
    // set before the scene loads, so code that runs during loading already finds them.
    GameOptions::devKeys = config.devKeys;
    GameOptions::startLevel = config.startLevel;
    GameOptions::dealSeed = config.dealSeed;
    deliberate_fault::Arm(config.deliberateFault);
    engine_ = std::make_unique<engine::Engine>(ec);
    engine_->SetBackend(window ? window : &backend_);
    RegisterGameComponents();
    RegisterSdkComponents();
    if (config.deviceSdk) {
        // What the phone's activity does before the game: the SDK is up when the game starts it.
        DesktopHostConfig host;
        host.dataDir = config.dataDir;
        host.channel = config.channel;
        host.adsMode = config.adsMode;
        // An explicit choice beats the default: unset with a window gives true, unset without one
        // gives false, and a set false stays false even in a window.
        host.window = config.sdkScreens.value_or(window != nullptr);
        host.libraryFolder = SdkLibraryFolder();
        host_ = DesktopHost::Install(host);
    }
    // The host's libraries and screens stay; only the Java calls go elsewhere.
    if (config.javaRuntime) {
        // Set after the host is installed, so this runtime is the one left current. The pointer is
        // not owned; it is kept so the destructor can recognise it.
        javaRuntime_ = config.javaRuntime;
        JavaRuntime::SetCurrent(javaRuntime_);
    }
    // The loading scene would wait for ever on a main scene that is not there.
    booted_ = engine_->resources().Load<engine::Template>(std::string("Scene/") + GameLoder::kMainScene) &&
              engine_->LoadScene(config.startScene);
}

GameSession::~GameSession() {
    // A refresh still inside the SDK as the process exits would meet its state being destroyed.
    GameRank::WaitForRefreshes(std::chrono::seconds(2));
    // main has often shut the engine down already, before taking the digest, so Shutdown has to
    // bear a second call.
    engine_->Shutdown();
    // The game's singletons refer to scene objects; they go before the scene does.
    engine::statics::ResetAll();
    // Cleared only while it is still the current one, so a runtime that somebody else has set
    // since stays in place.
    if (javaRuntime_ && JavaRuntime::Current() == javaRuntime_) JavaRuntime::SetCurrent(nullptr);
    host_.reset();
    engine_.reset();
}

// A count of zero or less runs nothing, and fewer frames than asked may run if the game quits on
// the way.
void GameSession::Step(long long frames) {
    // A signal ends a long run of frames at the next one, as it ends the game's own loop.
    for (long long i = 0; i < frames && !engine_->quitRequested() && !engine::StopRequested(); ++i) {
        if (window_) {
            // The window is polled even though its input is thrown away, because the poll is what
            // reports that it was closed. In that case the frame is not run.
            engine::Input dropped;
            if (!window_->PollEvents(dropped)) {
                engine_->Quit();
                break;
            }
            // Asked for before the frame is drawn, and only for the last one: Step(3) keeps the
            // frame at i = 2. A run cut short before that asks for none.
            if (keepFrames_ && i + 1 == frames) window_->KeepNextFrame();
        }
        // The delta is the virtual clock's, so slow drawing does not change what the game
        // computes.
        engine_->Frame(backend_.NextDelta());
    }
}

// The picture is the one Step asked the window to keep, so a session with keepFrames off makes no
// such request.
bool GameSession::Screenshot(const std::filesystem::path& file, std::string* error) {
    if (window_) return window_->SaveKeptFrame(file, error);
    if (error) *error = "there is no window to take a picture of: the game runs headless";
    return false;
}

void GameSession::Seconds(double seconds) {
    // Rounds up to whole frames: at 1/60 a step, 0.02 seconds is 1.2 frames and runs 2. The small
    // margin keeps a quotient that rounding left a hair above 60 from becoming 61. Negative times
    // end as 0 frames.
    const long long frames = static_cast<long long>(std::ceil(seconds / backend_.step() - 1e-9));
    Step(std::max(0ll, frames));
}

// Runs no frame itself: the caller must Step between Down and Up if the game is to see them in
// separate frames.
void GameSession::Key(const std::string& key, Phase phase) {
    switch (phase) {
    case Phase::Down:
        engine_->input().Queue(engine::InputEvent::KeyDown(key));
        break;
    case Phase::Up:
        engine_->input().Queue(engine::InputEvent::KeyUp(key));
        break;
    case Phase::Held:
        engine_->input().Queue(engine::InputEvent::KeyHeld(key));
        break;
    }
}

void GameSession::Pointer(glm::vec2 position, Phase phase) {
    using E = engine::InputEvent;
    // Held has no event of its own here and is sent as a move, so a drag is Down, Held at each new
    // position, then Up.
    engine_->input().Queue(phase == Phase::Down ? E::PointerDown(position)
                           : phase == Phase::Up ? E::PointerUp(position)
                                                : E::PointerMove(position));
}

bool GameSession::Click(const std::string& path, std::string* error) {
    engine::SceneObject* o = FindByScenePath(engine_->world(), path);
    auto* r = o ? dynamic_cast<engine::RectTransform*>(o->transform()) : nullptr;
    // Covers both a path that finds nothing and an object whose transform is not a RectTransform.
    if (!r) {
        if (error) *error = "no UI object at " + path;
        return false;
    }
    // Worked out once, before the press: the frame in between may move or destroy the object, so r
    // is not touched again. True means the events were sent, not that the object reacted.
    const glm::vec2 at = r->screenRect().center();
    Pointer(at, Phase::Down);
    Step(1);
    Pointer(at, Phase::Up);
    Step(1);
    return true;
}

bool GameSession::Tap(const std::string& path, std::string* error) {
    engine::SceneObject* o = FindByScenePath(engine_->world(), path);
    engine::Camera* cam = engine::Camera::main();
    if (!o || !cam) {
        if (error) *error = !o ? "no object at " + path : "there is no main camera";
        return false;
    }
    // Taken before the press for the same reason as in Click. Only x and y go on to the pointer;
    // the depth is dropped.
    const glm::vec3 s = cam->WorldToScreenPoint(o->transform()->position());
    Pointer(glm::vec2(s), Phase::Down);
    Step(1);
    Pointer(glm::vec2(s), Phase::Up);
    Step(1);
    return true;
}

nlohmann::json GameSession::Prefs() const {
    // Starts as an object so that empty settings give {} and not null. The visit below stores each
    // value as its own JSON type, so a number stays a number.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& entry : engine_->settings().values())
        std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
    return j;
}

// The result has three shapes: an array of roots for an empty path, one object for a path that is
// found, and null for one that is not.
nlohmann::json GameSession::Tree(const std::string& path) const {
    if (path.empty()) {
        nlohmann::json roots = nlohmann::json::array();
        for (const auto& r : engine_->world().roots())
            roots.push_back(Describe(*r));
        return roots;
    }
    const engine::SceneObject* o = FindByScenePath(engine_->world(), path);
    return o ? Describe(*o) : nlohmann::json();
}

// Reads the engine's global log, not one of the session's own. Each line carries its index, from
// which a caller can work out the next `since`.
nlohmann::json GameSession::Log(std::uint64_t since) const {
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& e : engine::log().Since(since))
        lines.push_back({{"index", e.index},
                         {"type", engine::LogTypeName(e.type)},
                         {"text", e.text},
                         {"frame", e.frame}});
    return lines;
}
