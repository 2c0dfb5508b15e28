#pragma once

#include <filesystem>
#include <memory>

#include "engine/engine.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed again at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A bare engine over a temporary data folder and a chosen asset folder, stepped by hand.
class EngineFixture {
public:
    explicit EngineFixture(const std::filesystem::path& assets = {}, std::uint64_t seed = 1);
    ~EngineFixture();
    engine::Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return data_.path(); }
    // Runs frames of `step` seconds each.
    void Step(int frames = 1, double step = 1.0 / 64.0);

private:
    TempDir data_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace testing_support
