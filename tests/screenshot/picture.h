#pragma once

// What the window tests share: running the game in a child process and reading its PNGs.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace screenshot {

// What every window test is given: the game, its assets and a work folder of its own.
struct Places {
    std::filesystem::path exe, assets, work;
};

// The places from the command line, the work folder emptied and a data folder made in it;
// none, after saying how to call the test, when the arguments are not those three.
inline std::optional<Places> StartWindowTest(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <tripleheap> <assets> <work folder>\n", argv[0]);
        return std::nullopt;
    }
    Places places{argv[1], argv[2], argv[3]};
    std::filesystem::remove_all(places.work);
    std::filesystem::create_directories(places.work / "data");
    return places;
}

// Starts a program; its pid, or -1. Its stdin, stdout and stderr can be files.
inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& in = {},
                   const std::filesystem::path& out = {}, const std::filesystem::path& err = {}) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!in.empty() && !std::freopen(in.c_str(), "r", stdin)) std::_Exit(126);
        if (!out.empty() && !std::freopen(out.c_str(), "w", stdout)) std::_Exit(126);
        if (!err.empty() && !std::freopen(err.c_str(), "w", stderr)) std::_Exit(126);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        std::perror(argv[0]);
        std::_Exit(127);
    }
    return pid;
}

// Runs a program and waits for it; its exit code, or -1. Its stdin, stdout and stderr can
// be files.
inline int Run(const std::vector<std::string>& args, const std::filesystem::path& in = {},
               const std::filesystem::path& out = {}, const std::filesystem::path& err = {}) {
    const pid_t pid = Spawn(args, in, out, err);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the game in --control mode under a virtual X server, with `flags` besides, reading
// work/commands.txt and answering into work/answers.txt; its exit code. `env` holds
// NAME=value settings for the game, and its log goes to `log` when given.
inline int RunControl(const Places& p, const std::vector<std::string>& flags,
                      const std::vector<std::string>& env = {}, const std::filesystem::path& log = {}) {
    std::vector<std::string> args{"env"};
    args.insert(args.end(), env.begin(), env.end());
    args.insert(args.end(), {"xvfb-run", "-a", "-s", "-screen 0 540x1124x24", p.exe.string(), "--control"});
    args.insert(args.end(), flags.begin(), flags.end());
    args.insert(args.end(), {"--data-dir", (p.work / "data").string(), "--assets", p.assets.string()});
    return Run(args, p.work / "commands.txt", p.work / "answers.txt", log);
}

// Shoots `--view-map map` in a window of a phone's shape into `shot`; the game's exit code.
inline int ShootMapView(const Places& p, int map, std::uint64_t seed, const std::filesystem::path& shot) {
    return Run({"xvfb-run", "-a", "-s", "-screen 0 1080x2248x24", p.exe.string(), "--view-map",
                std::to_string(map), "--screenshot", shot.string(), "--frames", "20", "--seed",
                std::to_string(seed), "--data-dir", (p.work / "data").string(), "--assets",
                p.assets.string()});
}

// A file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The answers of a --control run, a JSON value a line (discarded where a line is not JSON).
inline std::vector<nlohmann::json> ReadAnswers(const std::filesystem::path& file) {
    std::vector<nlohmann::json> answers;
    std::ifstream lines(file);
    for (std::string l; std::getline(lines, l);)
        answers.push_back(nlohmann::json::parse(l, nullptr, false));
    return answers;
}

struct Rgb {
    float r, g, b;
    float Distance(const Rgb& o) const {
        return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b));
    }
};

struct RgbA {
    float r, g, b, a;
};

class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (raw) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // x, y in screen pixels with the origin at the bottom left, like the engine.
    Rgb At(int x, int y) const {
        const int row = height() - 1 - y;
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4;
        return Rgb{float(p[0]), float(p[1]), float(p[2])};
    }
    RgbA AtA(int x, int y) const {
        const int row = height() - 1 - y;
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4;
        return RgbA{float(p[0]), float(p[1]), float(p[2]), float(p[3])};
    }
    // The mean colour of a small square, so one anti-aliased pixel cannot decide.
    Rgb Mean(int x, int y, int half) const {
        Rgb sum{0, 0, 0};
        int n = 0;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                const Rgb c = At(std::clamp(x + dx, 0, width() - 1), std::clamp(y + dy, 0, height() - 1));
                sum = Rgb{sum.r + c.r, sum.g + c.g, sum.b + c.b};
                ++n;
            }
        return Rgb{sum.r / float(n), sum.g / float(n), sum.b / float(n)};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// The layout's 1080 x 2248 points (origin bottom left) in a picture that letterboxes them.
struct Screen {
    float scale, x0, y0;
    explicit Screen(const Picture& p)
        : scale(std::min(float(p.width()) / 1080.0f, float(p.height()) / 2248.0f)),
          x0((float(p.width()) - 1080.0f * scale) * 0.5f), y0((float(p.height()) - 2248.0f * scale) * 0.5f) {}
    int X(float x) const { return int(x0 + x * scale); }
    int Y(float y) const { return int(y0 + y * scale); }
};

// Counts what failed, saying each on stderr; a test's exit status is whether any did.
inline int failures = 0;
inline void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        ++failures;
    }
}

} // namespace screenshot
