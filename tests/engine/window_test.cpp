// What the engine does for a window: a hidden window pauses the game, and the window's size
// and place are remembered in a file of their own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "engine/audio_device.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/window_geometry.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::TempDir;

namespace {

class PauseRecordingDevice : public NullAudioDevice {
public:
    void SetPaused(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

// A window on a clock of its own that a script hides and shows, a step of the script per
// poll: a frame lasts 1/60 s of that clock and a wait while hidden 10 s, as a real one could.
class ScriptedWindow : public Backend {
public:
    explicit ScriptedWindow(std::vector<bool> hiddenAtPoll) : script_(std::move(hiddenAtPoll)) {}
    const char* name() const override { return "scripted"; }
    bool PollEvents(Input&) override {
        hidden_ = polls_ < script_.size() && script_[polls_];
        ++polls_;
        return true;
    }
    double NextDelta() override {
        const double d = clock_ - last_;
        last_ = clock_;
        return d;
    }
    void Render(Engine& e) override { drawn.push_back(e.time().unscaledTime); }
    void WaitForNextFrame(int) override { clock_ += 1.0 / 60.0; }
    bool hidden() const override { return hidden_; }
    void WaitWhileHidden() override {
        ++waits;
        clock_ += 10.0;
    }
    AudioDevice& audio() override { return device; }

    std::vector<double> drawn; // the real time of each frame drawn
    int waits = 0;
    PauseRecordingDevice device;

private:
    std::vector<bool> script_;
    std::size_t polls_ = 0;
    bool hidden_ = false;
    double clock_ = 0.0;
    double last_ = -1.0 / 60.0;
};

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().starts_with("window.json.broken-")) kept.push_back(e.path());
    return kept;
}

} // namespace

// While hidden no frame runs: nothing is drawn, the sound holds, and the game's clocks, its
// tweens with them, go on afterwards where they stopped, a 1/60 s frame at a time.
TEST(HiddenWindow, PausesTheGameWhichGoesOnWithoutAJump) {
    ScriptedWindow window({false, false, false, true, true, false, false, false});
    EngineFixture fx;
    float value = 0.0f;
    fx.engine().tweens().Value(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear).SetUpdate(true);
    EXPECT_EQ(RunLoop(fx.engine(), window, 6), 6);
    EXPECT_EQ(window.waits, 2);
    EXPECT_EQ(window.device.calls, (std::vector<bool>{true, false}));
    ASSERT_EQ(window.drawn.size(), 6u);
    for (std::size_t i = 0; i < window.drawn.size(); ++i)
        EXPECT_NEAR(window.drawn[i], double(i + 1) / 60.0, 1e-9) << "frame " << i + 1;
    EXPECT_NEAR(fx.engine().time().time, 6.0 / 60.0, 1e-9);
    EXPECT_NEAR(value, 0.1f, 1e-5);
}

TEST(WindowGeometry, IsWrittenForThePlayerAloneAndReadBack) {
    TempDir dir;
    const auto file = dir.path() / "window.json";
    EXPECT_FALSE(LoadWindowGeometry(file).geometry);
    EXPECT_EQ(LoadWindowGeometry(file).problem, "");
    for (const WindowGeometry& g : {WindowGeometry{480, 999, true, -1200, 40}, WindowGeometry{300, 624}}) {
        std::string error;
        ASSERT_TRUE(SaveWindowGeometry(file, g, &error)) << error;
        const RememberedWindow r = LoadWindowGeometry(file);
        EXPECT_EQ(r.geometry, g);
        EXPECT_EQ(r.problem, "");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_TRUE(KeptAside(dir.path()).empty());
}

// A file that cannot be used is moved aside as it was, said in the log, and the window opens
// at its default size.
TEST(WindowGeometry, ABrokenFileIsKeptAsideAndNotUsed) {
    for (const std::string& text :
         {std::string("{\"width\": 400,"), std::string("[400, 800]"), std::string("{}"),
          std::string(R"({"width": 0, "height": 800})"), std::string(R"({"width": "400", "height": 800})"),
          std::string(R"({"width": 400.5, "height": 800})"),
          std::string(R"({"width": 400, "height": 99999})"),
          std::string(R"({"width": 400, "height": 800, "x": 10})"),
          std::string(R"({"width": 400, "height": 800, "x": 10, "y": 1e12})"),
          std::string(R"({"width": 400, "height": 800, "x": 18446744073709551615, "y": 0})"),
          "{\"width\": 400, \"height\": 800, \"pad\": \"" + std::string(kMaxSavedFileBytes, 'x') + "\"}"}) {
        SCOPED_TRACE(text.substr(0, 80));
        TempDir dir;
        const auto file = dir.path() / "window.json";
        std::ofstream(file) << text;
        const RememberedWindow r = LoadWindowGeometry(file);
        EXPECT_FALSE(r.geometry);
        EXPECT_TRUE(r.mayWrite);
        EXPECT_EQ(r.problem.rfind("window file " + file.string() + " ", 0), 0u) << r.problem;
        EXPECT_NE(r.problem.find("kept as"), std::string::npos) << r.problem;
        EXPECT_FALSE(std::filesystem::exists(file));
        const auto kept = KeptAside(dir.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(Slurp(kept.front()), text);
    }
}

// Two displays side by side, the second with a panel at its top.
TEST(WindowGeometry, APlaceOffEveryDisplayIsNotUsed) {
    const std::vector<DisplayArea> displays = {{0, 0, 1920, 1080}, {1920, 30, 1280, 994}};
    struct Case {
        WindowGeometry remembered;
        WindowGeometry used;
    };
    for (const Case& c : {
             Case{{500, 900, true, 100, 50}, {500, 900, true, 100, 50}},
             Case{{500, 900, true, 2400, 60}, {500, 900, true, 2400, 60}},
             // mostly off the first display, but enough of it on the second
             Case{{500, 900, true, 3136, 900}, {500, 900, true, 3136, 900}},
             // where a display was that is gone now, or just its edge
             Case{{500, 900, true, 3300, 60}, {500, 900}},
             Case{{500, 900, true, -460, 100}, {500, 900}},
             Case{{500, 900, true, 100, 1050}, {500, 900}},
             Case{{500, 900, true, 1700, -890}, {500, 900}},
             // too tall for the display it is on: cut down and put wholly on it
             Case{{500, 1200, true, 2000, 40}, {500, 994, true, 2000, 30}},
             Case{{500, 4000}, {500, 1080}},
         }) {
        EXPECT_EQ(FitToDisplays(c.remembered, displays), c.used)
            << c.remembered.width << "x" << c.remembered.height << " at " << c.remembered.x << ","
            << c.remembered.y;
    }
}
