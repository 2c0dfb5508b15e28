#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend.h"
#include "engine/backends/renderer.h"
#include "engine/backends/sdl/sdl_input.h"
#include "engine/window_geometry.h"

struct SDL_Window;

namespace engine::sdl {

struct SdlOptions {
    std::string title = "Triple Heap";
    // Makes the renderer once the window's GL ES context is current.
    std::function<std::unique_ptr<Renderer>(std::string* error)> makeRenderer;
    int glMajor = 3;
    int glMinor = 0;
    // Writes frame `screenshotFrame` (counted from 1) to this PNG file.
    std::filesystem::path screenshot;
    long long screenshotFrame = 30;
    // Draws a frame even when nothing changed, so a tool stepping the game sees each one.
    bool drawEveryFrame = false;
    // Opens on the whole display (F11 switches either way); the game keeps its shape.
    bool fullscreen = false;
    // Where the window's size and position are remembered between runs; empty: nowhere.
    std::filesystem::path geometryFile;
};

// The desktop platform: a portrait window that keeps the game's reference aspect with
// letterbox bars, mouse, touch and keys, frame pacing by sleeping, and sound through
// SDL_mixer (silent when the machine has no sound device). Drawing is the renderer's.
// A minimised or hidden window reads as hidden(); it opens where the player last left it.
class SdlBackend : public Backend {
public:
    // Null, with the reason in `error`, when there is no display or no usable GL ES context.
    static std::unique_ptr<SdlBackend> Open(SdlOptions options, std::string* error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* name() const override { return "sdl"; }
    bool PollEvents(Input& input) override;
    double NextDelta() override;
    void Render(Engine& engine) override;
    void WaitForNextFrame(int targetFrameRate) override;
    AudioDevice& audio() override { return *audio_; }
    void KeepNextFrame() override { keepNext_ = true; }
    bool SaveKeptFrame(const std::filesystem::path& file, std::string* error) override;
    bool hidden() const override { return hidden_; }
    void WaitWhileHidden() override;

    // The part of the window the game shows in, in drawable pixels.
    const Viewport& viewport() const { return target_.viewport; }
    Renderer& renderer() { return *renderer_; }
    // Whether the screenshot asked for was written; the reason when it was not.
    bool screenshotWritten() const { return screenshotWritten_; }
    const std::string& screenshotError() const { return screenshotError_; }
    long long framesDrawn() const { return framesDrawn_; }
    long long framesKept() const { return framesKept_; }
    bool fullscreen() const;

private:
    explicit SdlBackend(SdlOptions options) : options_(std::move(options)) {}
    bool Init(std::string* error);
    bool OpenWindow(std::string* error);
    void UpdateGeometry();
    // Tells the engine the viewport's size, which is the game's screen.
    void ApplyScreen() const;
    // Reads the frame just drawn back into `kept_`.
    void KeepFrame();
    void SetFullscreen(bool on);
    // Notes the window's size and place while it is an ordinary window, to remember them.
    void NoteWindowed();
    void SaveGeometry();
    // Turns a stop request (a signal) into an event, which ends a wait for events.
    void WatchStops(int stopFd);

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    SdlInput input_;
    RenderTarget target_;
    float dpi_ = 0.0f;
    bool quit_ = false;
    bool redraw_ = true;
    int swapInterval_ = 1;
    long long frames_ = 0;
    long long framesDrawn_ = 0;
    long long framesKept_ = 0;
    int stillFrames_ = 0; // frames in a row that showed nothing new
    bool screenshotWritten_ = false;
    std::string screenshotError_;
    bool keepNext_ = false;
    std::vector<std::uint8_t> kept_; // RGBA rows, top row first
    int keptWidth_ = 0;
    int keptHeight_ = 0;
    std::string keptError_;
    bool hidden_ = false;
    bool filling_ = false; // on the whole display by itself, where the desktop would not do it
    WindowGeometry windowed_;
    std::optional<WindowGeometry> remembered_; // as the file had it
    bool mayWriteGeometry_ = true;
    std::thread stopWatch_;
    int stopWatchEnd_[2] = {-1, -1}; // a pipe that ends the watch
    std::chrono::steady_clock::time_point lastFrame_{};
    std::chrono::steady_clock::time_point nextFrame_{};
};

} // namespace engine::sdl
