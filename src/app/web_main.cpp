// The game in a browser: the page passes its URL's parameters as arguments (see web/index.html),
// the data folder is restored from IndexedDB before the game starts, and the browser drives
// the frames, by animation frames or, with --timers, by timers (which a page under test gets).
#include <chrono>
#include <emscripten.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/game_state_report.h"
#include "app/options.h"
#include "app/scene_path.h"
#include "engine/backends/gles3/gles3_renderer.h"
#include "engine/backends/web/canvas_text.h"
#include "engine/backends/web/stb_image_decoder.h"
#include "engine/backends/web/web_backend.h"
#include "engine/camera.h"
#include "engine/data_folder.h"
#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "shell/main_manager.h"

extern "C" {
// tripleheap_library.js
void th_storage_sync();
void th_storage_restore(const char* folder);
void th_page_text(const char* id, const char* text, int append);
void th_page_frame();
void th_page_result(int status);
void th_page_result_after_sync(int status);
void th_page_playing(int playing);
}

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kAssetFolder = "/assets";
// Besides after each write: what the device SDK's substitute writes itself goes in this often.
constexpr double kSyncSeconds = 5.0;

struct WebGame {
    Options options;
    bool timers = false;
    std::unique_ptr<engine::web::WebBackend> backend;
    std::unique_ptr<GameSession> session;
    std::ostringstream botOut;
    std::size_t botShown = 0;
    std::unique_ptr<AutoPlayer> bot;
    bool paused = false;
    bool playing = false;
    double lastSync = 0.0;
    long long framesRun = 0;
};

WebGame* g_game = nullptr;

void ShowInPage(const char* id, const std::string& text) {
    th_page_text(id, text.c_str(), 0);
}

void AppendToPage(const char* id, const std::string& text) {
    th_page_text(id, text.c_str(), 1);
}

void ShowBotLines(WebGame& g) {
    const std::string all = g.botOut.str();
    if (all.size() == g.botShown) return;
    const std::string fresh = all.substr(g.botShown);
    g.botShown = all.size();
    std::cout << fresh << std::flush;
    AppendToPage("log", fresh);
}

void ShowSaved(const char* id) {
    std::string text;
    if (engine::ReadFile(std::filesystem::path(kDataFolder) / "settings.json", text, nullptr,
                         engine::kMaxSavedFileBytes))
        ShowInPage(id, text);
}

// The page keeps the screen awake while a level is in play: it hears when one starts and ends.
void TellPlaying(WebGame& g) {
    const bool playing = MainManager::Instance().State() == GameState::Runtime;
    if (playing == g.playing) return;
    g.playing = playing;
    th_page_playing(playing ? 1 : 0);
}

void Finish(WebGame& g, int status) {
    ShowBotLines(g);
    g.session->engine().Shutdown();
    ShowSaved("saved");
    emscripten_cancel_main_loop();
    if (g.playing) {
        g.playing = false;
        th_page_playing(0);
    }
    // The result shows once the saved files are stored, so a reader of the page may rely on both.
    th_page_result_after_sync(status);
}

void Tick() {
    WebGame& g = *g_game;
    engine::Engine& engine = g.session->engine();
    const double now = emscripten_get_now() / 1000.0;
    if (now - g.lastSync > kSyncSeconds) {
        g.lastSync = now;
        th_storage_sync();
    }
    if (g.bot) {
        const long long before = g.backend->framesDrawn();
        const int status = g.bot->Poll();
        if (g.backend->framesDrawn() != before) th_page_frame();
        TellPlaying(g);
        ShowBotLines(g);
        if (status >= 0) Finish(g, status);
        return;
    }
    if (engine.quitRequested()) {
        Finish(g, 0);
        return;
    }
    if (!g.backend->PollEvents(engine.input())) return;
    if (g.backend->hidden()) {
        // No frame runs while the tab is hidden; its sound holds and its files are stored.
        if (!g.paused) {
            g.paused = true;
            engine.audio().SetPaused(true);
            th_storage_sync();
        }
        return;
    }
    double delta = g.backend->NextDelta();
    if (g.paused) {
        g.paused = false;
        engine.audio().SetPaused(false);
        // The time spent hidden is not the game's: it goes on by one frame.
        const int rate = engine.time().targetFrameRate;
        delta = 1.0 / (rate > 0 ? rate : 60);
    }
    const long long before = g.backend->framesDrawn();
    engine.Frame(delta);
    if (g.backend->framesDrawn() != before) th_page_frame();
    TellPlaying(g);
    if (g.options.frames >= 0 && ++g.framesRun >= g.options.frames) Finish(g, 0);
}

void Fail(const std::string& why) {
    std::cerr << "tripleheap: " << why << "\n";
    ShowInPage("result", "error: " + why);
    th_page_result(3);
}

} // namespace

// For tools that drive the page as a player would (the browser test): what the game shows, as
// the control protocol's state reports it, and where on the page an object is to be touched.
extern "C" EMSCRIPTEN_KEEPALIVE const char* th_game_state() {
    static std::string text;
    if (!g_game || !g_game->session) return "null";
    text = GameStateReport(g_game->session->engine())
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

// A UI object's centre, or where the main camera shows a world object: [x, y] in CSS pixels
// from the canvas's top left, or null when there is no such object (or no camera).
extern "C" EMSCRIPTEN_KEEPALIVE const char* th_where(const char* path) {
    static std::string text;
    if (!g_game || !g_game->session) return "null";
    engine::SceneObject* o = FindByScenePath(g_game->session->engine().world(), path);
    if (!o) return "null";
    glm::vec2 at;
    if (auto* r = dynamic_cast<engine::RectTransform*>(o->transform())) {
        at = r->screenRect().center();
    } else if (engine::Camera* cam = engine::Camera::main()) {
        at = glm::vec2(cam->WorldToScreenPoint(o->transform()->position()));
    } else {
        return "null";
    }
    const glm::vec2 css = g_game->backend->ToCanvas(at);
    text = nlohmann::json::array({css.x, css.y}).dump();
    return text.c_str();
}

// Runs once the data folder has been restored from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void th_start() {
    WebGame& g = *g_game;
    const Options& o = g.options;
    std::string error;
    if (!engine::PrepareDataFolder(kDataFolder, &error)) return Fail(error);
    engine::SetFileWriteObserver(&th_storage_sync);
    ShowSaved("restored");

    SessionConfig config;
    config.dataDir = kDataFolder;
    config.assetDir = o.assetDir.empty() ? std::filesystem::path(kAssetFolder) : o.assetDir;
    config.seed =
        o.seed ? *o.seed
               : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    config.step = o.step;
    config.devKeys = o.dev;
    config.startLevel = o.level;
    config.dealSeed = o.dealSeed;
    config.deviceSdk = true;
    config.channel = o.channel;
    config.adsMode = o.ads;
    config.language = o.language ? *o.language : engine::Language::Chinese;
    config.keepFrames = false;

    engine::web::WebOptions web;
    web.drawEveryFrame = o.autoplay;
    web.makeRenderer = [](std::string* why) -> std::unique_ptr<engine::Renderer> {
        engine::gles3::RendererOptions drawing;
        drawing.images = std::make_shared<engine::web::StbImageDecoder>();
        drawing.text = std::make_shared<engine::web::CanvasText>();
        return engine::gles3::Gles3Renderer::Create(drawing, why);
    };
    g.backend = engine::web::WebBackend::Open(web, &error);
    if (!g.backend) return Fail("cannot draw: " + error);
    config.screenWidth = g.backend->viewport().width;
    config.screenHeight = g.backend->viewport().height;
    g.session = std::make_unique<GameSession>(config, g.backend.get());
    if (!g.session->booted())
        return Fail("the game's scenes could not be loaded from " + config.assetDir.string());
    g.session->engine().SetBackend(g.backend.get());
    if (o.autoplay) {
        AutoPlayer::Options bot;
        bot.frameLimit = o.frames;
        g.bot = std::make_unique<AutoPlayer>(*g.session, g.botOut, bot);
        g.bot->Begin();
    }
    emscripten_set_main_loop(&Tick, 0, 0);
    if (g.timers) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 16);
}

int main(int argc, char** argv) {
    // --timers is the page's own: the game's options do not know it.
    std::vector<const char*> args;
    bool timers = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string_view(argv[i]) == "--timers")
            timers = true;
        else
            args.push_back(argv[i]);
    }
    std::string error;
    std::optional<Options> parsed = ParseOptions(static_cast<int>(args.size()), args.data(), error);
    if (!parsed) {
        Fail(error);
        return 2;
    }
    g_game = new WebGame;
    g_game->options = *parsed;
    g_game->timers = timers;
    engine::log().SetEcho(true, parsed->verbose ? engine::LogType::Debug : engine::LogType::Warning);
    // The saved files live in IndexedDB; they are back in the folder before the game starts.
    th_storage_restore(kDataFolder);
    return 0;
}
