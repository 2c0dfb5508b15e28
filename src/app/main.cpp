#include <chrono>
#include <csignal>
#include <iostream>

#include "app/control.h"
#include "app/game_session.h"
#include "app/options.h"
#include "engine/data_folder.h"

namespace {

void OnSignal(int) {
    engine::RequestStop();
}

} // namespace

int main(int argc, char** argv) {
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
    if (!o.headless) {
        std::cerr << "tripleheap: a window is not available in this build.\n"
                     "Run the game without one with: tripleheap --headless (see --help)\n";
        return 2;
    }

    SessionConfig config;
    config.dataDir = o.dataDir.empty() ? engine::DefaultDataFolder("tripleheap") : o.dataDir;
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

    engine::log().SetEcho(true, o.verbose ? engine::LogType::Log : engine::LogType::Warning);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    GameSession session(config);
    if (!session.booted()) {
        std::cerr << "tripleheap: the main scene could not be loaded from "
                  << session.engine().config().assetDir << "\n";
        return 1;
    }
    if (o.control) {
        ControlServer(session).Serve(std::cin, std::cout);
        session.engine().Shutdown();
        return 0;
    }
    // Without a frame limit a headless run keeps real time instead of spinning.
    session.backend().SetPaced(o.frames < 0);
    engine::RunLoop(session.engine(), session.backend(), o.frames);
    return 0;
}
