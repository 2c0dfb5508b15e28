#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>

#include <stdlib.h>

#include <unistd.h>

#include "app/analyze.h"
#include "app/autoplay.h"
#include "app/control.h"
#include "app/game_session.h"
#include "app/game_state_report.h"
#include "app/java_activity.h"
#include "app/map_view.h"
#include "app/options.h"
#include "app/run_recording_setup.h"
#include "app/run_replay.h"
#ifndef TRIPLEHEAP_HEADLESS_ONLY
#include "engine/backends/gles3/gles3_renderer.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/backends/sdl/sdl_image_decoder.h"
#include "engine/backends/sdl/ttf_text.h"
#endif
#include "engine/data_folder.h"
#include "shell/game_loder.h"

namespace {

void OnSignal(int) {
    engine::RequestStop();
}

// Ctrl-C, SIGTERM and a closed terminal end the game as quitting does: saved. A hang-up that
// was ignored when the game started (nohup) stays ignored.
void CatchStopSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (std::signal(SIGHUP, OnSignal) == SIG_IGN) std::signal(SIGHUP, SIG_IGN);
}

// A run whose progress could not be kept did not succeed, whatever else it did: in a window as
// headless, a status of 0 becomes 1.
int Unsaved(GameSession& session, int status) {
    const std::string why = session.engine().saveError();
    if (why.empty()) return status;
    std::cerr << "tripleheap: progress was not saved: " << why << "\n";
    return status == 0 ? 1 : status;
}

// What a run's recording and replay need from main: the recording written as the run goes, or
// the recording played instead of the devices.
struct RunTape {
    std::optional<Recording> replay;
    // The saved files the run starts from, for its recording's header.
    std::vector<std::pair<std::string, std::string>> saves;
    std::unique_ptr<RunRecorder> recorder;
    std::unique_ptr<RunReplay> player;

    // Puts the tape on the session's frames; false, with a message, when --record's file
    // cannot be written.
    bool Start(const Options& o, const SessionConfig& config, bool realTime, GameSession& session) {
        if (replay) {
            player = std::make_unique<RunReplay>(*replay, !o.headless);
            session.engine().SetFrameTap(player.get());
            return true;
        }
        std::string error;
        recorder = StartRecording(o, config, realTime, TRIPLEHEAP_VERSION, std::move(saves), session, &error);
        if (!recorder) std::cerr << "tripleheap: --record: " << error << "\n";
        return recorder != nullptr;
    }
    // The run is over: its digest ends the recording, and is said for --record and --replay. A
    // replay that ends elsewhere than its recorded run did not replay it.
    int Finish(const Options& o, GameSession& session, int status) {
        session.engine().SetFrameTap(nullptr);
        const std::string digest = StateDigest(session.engine());
        if (recorder) recorder->Finish(digest);
        if (!o.record.empty() || replay)
            (o.control ? std::cerr : std::cout) << "digest: " << digest << std::endl;
        if (replay && replay->digest && *replay->digest != digest) {
            std::cerr << "tripleheap: the replay ended in another state than the recorded run (digest "
                      << *replay->digest << ")\n";
            return status == 0 ? 1 : status;
        }
        return status;
    }
};

// The bot plays, then the game saves and ends; its exit status is the bot's.
int Autoplay(GameSession& session, bool paced, long long frameLimit) {
    AutoPlayer::Options o;
    o.paced = paced;
    o.frameLimit = frameLimit;
    const int rc = AutoPlayer(session, std::cout, o).Run();
    session.engine().Shutdown();
    return rc;
}

#ifdef TRIPLEHEAP_HEADLESS_ONLY
// A build with the headless back end alone (TRIPLEHEAP_HEADLESS_ONLY) has no window to open.
int RunWindow(const Options&, SessionConfig, RunTape&) {
    std::cerr << "tripleheap: this build has no window; run it with --headless (see --help)\n";
    return 2;
}
#else
// The desktop: the SDL platform drawing through the GL ES 3 renderer.
int RunWindow(const Options& o, SessionConfig config, RunTape& tape) {
    engine::sdl::SdlOptions window;
    window.title = "Triple Heap";
    const std::string font = o.font.string();
    window.makeRenderer = [font](std::string* error) -> std::unique_ptr<engine::Renderer> {
        engine::gles3::RendererOptions drawing;
        drawing.images = std::make_shared<engine::sdl::SdlImageDecoder>();
        drawing.text = engine::sdl::OpenGameFonts(font);
        return engine::gles3::Gles3Renderer::Create(drawing, error);
    };
    // A screenshot is taken of the last frame that runs.
    const long long frames = !o.screenshot.empty() && o.frames < 0 ? 30 : o.frames;
    window.screenshot = o.screenshot;
    window.screenshotFrame = frames;
    // Driven by commands, each stepped frame shows, and the screenshot command has a picture.
    window.drawEveryFrame = o.control || o.autoplay || tape.replay;
    window.fullscreen = o.fullscreen;
    window.geometryFile = config.dataDir / "window.json";

    std::string error;
    // Declared before the session, so it outlives the engine that plays sound through it.
    std::unique_ptr<engine::sdl::SdlBackend> backend = engine::sdl::SdlBackend::Open(window, &error);
    if (!backend) {
        std::cerr << "tripleheap: cannot open a window: " << error << "\n"
                  << "Run the game without one with: tripleheap --headless (see --help)\n";
        return 2;
    }
    if (!tape.replay) {
        config.screenWidth = backend->viewport().width;
        config.screenHeight = backend->viewport().height;
    }
    config.keepFrames = o.control;
    GameSession session(config, backend.get());
    if (!session.booted()) {
        std::cerr
            << "tripleheap: the game's scenes (Scene/LoadingScene, Scene/MainScene) could not be loaded from "
            << session.engine().config().assetDir << "\n";
        return 1;
    }
    if (o.viewMap > 0) RequestMapView(o.viewMap);
    // The window's own loop runs at real time; a driven run steps the virtual clock.
    if (!tape.Start(o, config, !o.control && !o.autoplay, session)) return 2;
    if (o.control) {
        ControlServer(session).Serve(STDIN_FILENO, std::cout);
        session.engine().Shutdown();
        return Unsaved(session, tape.Finish(o, session, 0));
    }
    if (o.autoplay) return Unsaved(session, tape.Finish(o, session, Autoplay(session, true, o.frames)));
    if (!tape.player || !tape.player->done()) engine::RunLoop(session.engine(), *backend, frames);
    session.engine().Shutdown();
    if (!o.screenshot.empty() && !backend->screenshotWritten()) {
        std::cerr << "tripleheap: the screenshot " << o.screenshot << " was not written"
                  << (backend->screenshotError().empty() ? "" : ": " + backend->screenshotError()) << "\n";
        return Unsaved(session, tape.Finish(o, session, 1));
    }
    return Unsaved(session, tape.Finish(o, session, 0));
}
#endif

// A replay without --data-dir plays in a folder of its own, removed at the end, so the
// player's saved game is neither used nor changed.
struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "analyze")
        return AnalyzeCommand(argc - 2, argv + 2, std::cout, std::cerr);
    std::string error;
    std::optional<Options> parsed = ParseOptions(argc, argv, error);
    if (!parsed) {
        std::cerr << "tripleheap: " << error << "\n";
        return 2;
    }
    const Options& o = *parsed;
    if (o.help) {
        std::cout << UsageText();
        return 0;
    }
    if (o.version) {
        std::cout << "tripleheap " << TRIPLEHEAP_VERSION << "\n";
        return 0;
    }
    if (!o.font.empty() && !std::filesystem::is_regular_file(o.font)) {
        std::cerr << "tripleheap: the font " << o.font << " is not a file\n";
        return 2;
    }
    // Asked before anything opens or loads: a map that is not there is a wrong flag, not a crash.
    if (o.viewMap > 0) {
        const std::string problem =
            MapViewProblem(o.viewMap, o.assetDir.empty() ? DefaultAssetFolder() : o.assetDir);
        if (!problem.empty()) {
            std::cerr << "tripleheap: " << problem << "\n";
            return 2;
        }
    }

    // Read and checked before anything is written: a bad recording changes nothing.
    RunTape tape;
    if (!o.replay.empty()) {
        tape.replay = LoadReplay(o, TRIPLEHEAP_VERSION, &error);
        if (!tape.replay) {
            std::cerr << "tripleheap: --replay " << o.replay.string() << ": " << error << "\n";
            return 2;
        }
    }
    ScratchFolder scratch;
    if (tape.replay && o.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tripleheap-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "tripleheap: cannot make a folder to replay in: " << std::strerror(errno) << "\n";
            return 1;
        }
        scratch.path = pattern;
    }

    SessionConfig config;
    config.dataDir = !scratch.path.empty() ? scratch.path
                     : o.dataDir.empty()   ? engine::DefaultDataFolder("tripleheap")
                                           : o.dataDir;
    if (!engine::PrepareDataFolder(config.dataDir, &error)) {
        std::cerr << "tripleheap: " << error << "\n";
        return 1;
    }
    config.assetDir = o.assetDir;
    config.seed =
        o.seed ? *o.seed
               : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    config.step = o.step;
    config.screenWidth = o.screenWidth;
    config.screenHeight = o.screenHeight;
    config.devKeys = o.dev;
    config.startLevel = o.level;
    config.dealSeed = o.dealSeed;
    if (o.deliberateFault) config.deliberateFault = *deliberate_fault::Parse(*o.deliberateFault);
    config.deviceSdk = true;
    config.channel = o.channel;
    config.adsMode = o.ads;
    // Made before the game and kept past its end; its VM ends last of all.
    struct JavaVmEnd {
        ~JavaVmEnd() { EndJavaActivity(); }
    } endJavaVm;
    std::unique_ptr<JavaRuntime> javaActivity;
    if (!o.javaActivity.empty()) {
        javaActivity = StartJavaActivity(o.javaActivity, o.javaClassPath, &error);
        if (!javaActivity) {
            std::cerr << "tripleheap: --java-activity " << o.javaActivity << ": " << error << "\n";
            return 2;
        }
        config.javaRuntime = javaActivity.get();
    }
    config.language = o.language ? *o.language : engine::SystemLanguage();
    if (tape.replay) {
        ApplyReplay(*tape.replay, config);
        // The run started from the player's saves: the replay starts from them too.
        if (!PlaceRunSaves(*tape.replay, config.dataDir, &error))
            std::cerr << "tripleheap: --replay " << o.replay.string() << ": " << error << "\n";
    } else {
        tape.saves = ReadRunSaves(config.dataDir);
    }
    // Said before it strikes, so a developer who forgot the flag knows the crash is no bug.
    if (config.deliberateFault != deliberate_fault::Fault::None)
        std::cerr << "tripleheap: " << (o.deliberateFault ? "" : "the recording's ") << "--deliberate-fault "
                  << deliberate_fault::Name(config.deliberateFault) << ": this run crashes on purpose\n";
    // The map view judges the art: it needs the main scene, not the start-up before it.
    if (o.viewMap > 0) config.startScene = GameLoder::kMainScene;

    engine::log().SetEcho(true, o.verbose ? engine::LogType::Debug : engine::LogType::Warning);
    CatchStopSignals();
    // A client that stops reading ends the session, which saves as a quit does.
    if (o.control) std::signal(SIGPIPE, SIG_IGN);

    if (!o.headless) return RunWindow(o, config, tape);

    GameSession session(config);
    if (!session.booted()) {
        std::cerr
            << "tripleheap: the game's scenes (Scene/LoadingScene, Scene/MainScene) could not be loaded from "
            << session.engine().config().assetDir << "\n";
        return 1;
    }
    if (o.viewMap > 0) RequestMapView(o.viewMap);
    if (!tape.Start(o, config, false, session)) return 2;
    if (o.control) {
        ControlServer(session).Serve(STDIN_FILENO, std::cout);
        session.engine().Shutdown();
        return Unsaved(session, tape.Finish(o, session, 0));
    }
    if (o.autoplay) return Unsaved(session, tape.Finish(o, session, Autoplay(session, false, o.frames)));
    // Without a frame limit a headless run keeps real time instead of spinning; a replay runs
    // as fast as it can.
    session.backend().SetPaced(o.frames < 0 && !tape.replay);
    if (!tape.player || !tape.player->done()) engine::RunLoop(session.engine(), session.backend(), o.frames);
    session.engine().Shutdown();
    return Unsaved(session, tape.Finish(o, session, 0));
}
