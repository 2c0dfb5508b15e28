/*
 * Gives tests a folder of their own on disk and an engine running over it, both tied to the
 * lifetime of the object that holds them.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tripleheap-test-XXXXXX").string();
    // mkdtemp writes the chosen name into the buffer, so the pattern must be a writable string. On
    // failure path_ stays empty and the destructor removes nothing.
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

EngineFixture::EngineFixture(const std::filesystem::path& assets, std::uint64_t seed) {
    engine::EngineConfig config;
    config.dataDir = data_.path();
    config.assetDir = assets;
    config.seed = seed;
    engine::log().Clear();
    engine_ = std::make_unique<engine::Engine>(config);
}

EngineFixture::~EngineFixture() {
    engine_.reset();
}

void EngineFixture::Step(int frames, double step) {
    for (int i = 0; i < frames; ++i)
        engine_->Frame(step);
}

} // namespace testing_support
