// Soak: the bot plays many levels of level 1 headless in one process and the resident memory
// is printed as it goes, so that growth from level to level shows up as a rising column.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "level_one_player.h"

namespace {

// VmRSS in /proc/self/status, in kB; -1 if it cannot be read.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "tripleheap_soak: %s\nusage: tripleheap_soak [--levels N]   (N >= 1, default 10000)\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long long levels = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--levels" && i + 1 < argc) {
            char* end = nullptr;
            levels = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || levels < 1)
                return Usage(("not a level count: " + std::string(argv[i])).c_str());
        } else {
            return Usage(("unknown argument: " + arg).c_str());
        }
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const auto row = [&](long long played) {
        std::printf("%14lld %12.1f %12.1f\n", played, static_cast<double>(ResidentKb()) / 1024.0, seconds());
        std::fflush(stdout);
    };

    std::printf("%14s %12s %12s\n", "levels played", "resident MB", "wall s");
    bench::LevelOnePlayer player;
    // A level counts as played once the next one has started; a level that never ends is a
    // hang worth stopping for, not a figure.
    constexpr long long kFramesPerLevelCap = 200000;
    long long framesThisLevel = 0;
    long long reported = 0;
    while (player.levels() - 1 < levels) {
        const long long before = player.levels();
        player.Act();
        player.session().Step(1);
        framesThisLevel = player.levels() == before ? framesThisLevel + 1 : 0;
        if (framesThisLevel > kFramesPerLevelCap) {
            std::fprintf(stderr, "tripleheap_soak: level %lld has not ended after %lld frames\n",
                         player.levels(), kFramesPerLevelCap);
            return 1;
        }
        const long long played = player.levels() - 1;
        if (played != reported && (played == 1 || played % 1000 == 0 || played == levels)) {
            row(played);
            reported = played;
        }
    }
    return 0;
}
