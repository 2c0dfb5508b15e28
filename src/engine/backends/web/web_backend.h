#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/backends/renderer.h"
#include "engine/finger_slots.h"
#include "engine/input.h"

namespace engine::web {

struct WebOptions {
    // The canvas, as a CSS selector.
    std::string canvas = "#canvas";
    // Makes the renderer once the canvas's WebGL 2 context is current.
    std::function<std::unique_ptr<Renderer>(std::string* error)> makeRenderer;
    // Draws a frame even when nothing changed (a bot stepping the game shows each one).
    bool drawEveryFrame = false;
};

// The browser platform over emscripten's html5.h: the canvas's WebGL 2 context, sized to the
// page at the device pixel ratio with the game's portrait shape letterboxed inside it; mouse,
// touch and keys; sound through Web Audio, which starts on the first touch or key as
// browsers require; hidden() while the tab is. The browser drives the frames, so waiting is
// its business.
class WebBackend : public Backend {
public:
    // Null, with the reason in `error`, when the canvas has no WebGL 2 context.
    static std::unique_ptr<WebBackend> Open(WebOptions options, std::string* error);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    const char* name() const override { return "web"; }
    bool PollEvents(Input& input) override;
    double NextDelta() override;
    void Render(Engine& engine) override;
    void WaitForNextFrame(int) override {}
    AudioDevice& audio() override { return *audio_; }
    bool hidden() const override { return hidden_; }

    const Viewport& viewport() const { return target_.viewport; }
    long long framesDrawn() const { return framesDrawn_; }
    // Reads the page's size again (the callbacks do it on their own).
    void UpdateGeometry();

    // For the event callbacks.
    void Queue(InputEvent e) { pending_.push_back(std::move(e)); }
    void SetHidden(bool hidden);
    glm::vec2 FromCanvas(double cssX, double cssY) const;
    // The other way: a point of the game's screen as CSS pixels from the canvas's top left.
    glm::vec2 ToCanvas(glm::vec2 screen) const;
    int FingerSlot(long id, bool allocate) { return fingers_.Slot(id, allocate); }
    void ReleaseFinger(long id) { fingers_.Release(id); }

private:
    explicit WebBackend(WebOptions options) : options_(std::move(options)) {}
    bool Init(std::string* error);
    void ApplyScreen() const;

    WebOptions options_;
    int context_ = 0;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    RenderTarget target_;
    glm::vec2 cssSize_{1.0f};
    std::vector<InputEvent> pending_;
    FingerSlots fingers_;
    bool hidden_ = false;
    bool redraw_ = true;
    double lastFrame_ = 0.0;
    long long framesDrawn_ = 0;
};

} // namespace engine::web
