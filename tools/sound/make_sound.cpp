// Synthesises the game's sounds and music into an asset folder, the same bytes every run.
#include <filesystem>
#include <future>
#include <iostream>

#include "effects.h"
#include "music.h"
#include "wav.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sound <asset folder>\n";
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Audio";
    std::filesystem::create_directories(dir);

    auto write = [&](const sound::Recipe& r, sound::Buffer b) {
        if (sound::WriteWav(dir / (r.name + ".wav"), b)) return true;
        std::cerr << "make_sound: cannot write " << r.name << '\n';
        return false;
    };
    bool ok = true;
    // The music takes longest; it renders while the short sounds are made.
    std::vector<std::future<bool>> music;
    for (const sound::Recipe& r : sound::Music()) {
        music.push_back(std::async(std::launch::async, [&write, r] {
            sound::Buffer b = r.make();
            // Quieter than the effects, so a tap is always heard over it. No fades: it loops.
            sound::Normalise(b, -10.0);
            return write(r, std::move(b));
        }));
    }
    for (const sound::Recipe& r : sound::Effects()) {
        sound::Buffer b = r.make();
        sound::FadeEnds(b, 0.003, 0.02);
        sound::Normalise(b, -3.0, -14.0);
        ok = write(r, std::move(b)) && ok;
    }
    for (auto& f : music)
        ok = f.get() && ok;
    return ok ? 0 : 1;
}
