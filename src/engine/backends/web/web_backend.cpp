/*
 * Runs the engine on a browser page: html5.h callbacks turn mouse, touch and key events into
 * engine events and queue them in the WebBackend, and PollEvents later hands them to the engine's
 * Input in the order they came. Init creates the WebGL context before the renderer that needs it,
 * then registers the callbacks with the backend's own address, so the destructor unregisters them
 * before anything else goes. UpdateGeometry keeps the canvas size, viewport and CSS size together;
 * the pointer conversions and the renderer both rely on them. A `redraw_` flag carries the need
 * for a whole new picture from resizing or reappearing to the next successful Render.
 */
#include "engine/backends/web/web_backend.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/audio_device.h"
#include "engine/backends/web/web_audio_device.h"
#include "engine/backends/web/web_keys.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace engine::web {
namespace {

// `data` is the pointer Listen registered along with the callback.
WebBackend* Self(void* data) {
    return static_cast<WebBackend*>(data);
}

// Browsers number left, middle, right as 0, 1, 2, while the engine gets right as 1 and middle as
// 2; further buttons give -1 and are dropped.
int Button(unsigned short b) {
    return b == 0 ? 0 : b == 2 ? 1 : b == 1 ? 2 : -1;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    WebBackend* b = Self(data);
    const glm::vec2 at = b->FromCanvas(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        b->Queue(InputEvent::PointerMove(at, 0));
        return EM_FALSE;
    }
    const int button = Button(e->button);
    if (button < 0) return EM_FALSE;
    b->Queue(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::PointerDown(at, button, 0)
                                                : InputEvent::PointerUp(at, button, 0));
    StartWebAudio();
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    WebBackend* b = Self(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that merely rest on the screen; without this check each of
        // them would be queued again whenever another finger moves.
        if (!t.isChanged) continue;
        const glm::vec2 at = b->FromCanvas(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // Only a touch start may claim a slot. Moves and ends look theirs up, and an id
            // without a slot is skipped.
            b->Queue(InputEvent::PointerDown(at, 0, b->FingerSlot(t.identifier, true)));
        } else if (const int finger = b->FingerSlot(t.identifier, false); finger >= 0) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                b->Queue(InputEvent::PointerMove(at, finger));
            } else {
                // A cancelled touch ends here like a lifted one, so no finger stays down. The slot
                // is given back only after its number has gone into the event.
                b->Queue(InputEvent::PointerUp(at, 0, finger));
                b->ReleaseFinger(t.identifier);
            }
        }
    }
    StartWebAudio();
    // Handled here: the browser must neither scroll nor copy the touch as a mouse click.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    WebBackend* b = Self(data);
    StartWebAudio();
    if (e->ctrlKey || e->metaKey) return EM_FALSE; // the browser's own shortcuts
    const std::string name = KeyName(e->key, e->code);
    // Auto-repeat is dropped for key presses but not for the typed text below: holding "a" gives
    // one KeyDown and a Typed for each repeat.
    if (!name.empty() && !(type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat))
        b->Queue(type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::KeyDown(name) : InputEvent::KeyUp(name));
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (const std::string typed = TypedText(e->key); !typed.empty()) b->Queue(InputEvent::Typed(typed));
    }
    // Keys the game answers must not scroll the page or leave the canvas.
    return !name.empty() && name != "F5" && name != "F11" && name != "F12";
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    Self(data)->SetHidden(e->hidden);
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data) {
    Self(data)->UpdateGeometry();
    return EM_FALSE;
}

// Points the page's events at `b`, or stops them all when `b` is null.
void Listen(const char* canvas, WebBackend* b) {
    // Registering a null handler removes the one set before, so the same list of calls serves for
    // both starting and stopping.
    const auto to = [b](auto handler) { return b ? handler : nullptr; };
    emscripten_set_mousedown_callback(canvas, b, EM_FALSE, to(OnMouse));
    // Releases and moves are heard on the whole window, so a drag that leaves the canvas still
    // goes on and ends; presses count only on the canvas.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, b, EM_FALSE, to(OnMouse));
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, b, EM_FALSE, to(OnMouse));
    emscripten_set_touchstart_callback(canvas, b, EM_FALSE, to(OnTouch));
    emscripten_set_touchmove_callback(canvas, b, EM_FALSE, to(OnTouch));
    emscripten_set_touchend_callback(canvas, b, EM_FALSE, to(OnTouch));
    emscripten_set_touchcancel_callback(canvas, b, EM_FALSE, to(OnTouch));
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, b, EM_FALSE, to(OnKey));
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, b, EM_FALSE, to(OnKey));
    emscripten_set_visibilitychange_callback(b, EM_FALSE, to(OnVisibility));
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, b, EM_FALSE, to(OnResize));
}

} // namespace

// When Init fails, the half-built backend is destroyed here, so the destructor has to cope with a
// missing renderer, audio device or context.
std::unique_ptr<WebBackend> WebBackend::Open(WebOptions options, std::string* error) {
    std::unique_ptr<WebBackend> b(new WebBackend(std::move(options)));
    if (!b->Init(error)) return nullptr;
    return b;
}

bool WebBackend::Init(std::string* error) {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = EM_FALSE;
    // Only the tiles test depth; nothing uses a stencil, and the shaders smooth their own edges.
    a.depth = EM_TRUE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.premultipliedAlpha = EM_TRUE;
    // The canvas keeps its picture between frames, so a frame redraws only what changed (and
    // the last one stays readable once the page stops drawing).
    a.preserveDrawingBuffer = EM_TRUE;
    context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &a);
    // Errors come back as zero or negative values, and the destructor tests for the same range.
    if (context_ <= 0) {
        if (error) *error = "this browser gives the canvas no WebGL 2 context";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    // Tells the renderer about preserveDrawingBuffer above; the two settings must change together.
    target_.keepsPicture = true;
    if (!options_.makeRenderer) {
        if (error) *error = "no renderer was given";
        return false;
    }
    std::string why;
    renderer_ = options_.makeRenderer(&why);
    if (!renderer_) {
        if (error) *error = "the renderer cannot start: " + why;
        return false;
    }
    audio_ = std::make_unique<WebAudioDevice>();

    Listen(options_.canvas.c_str(), this);
    // The callback reports only changes, so a page that opens in a background tab has to be asked
    // for its state once.
    EmscriptenVisibilityChangeEvent v;
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden;
    UpdateGeometry();
    return true;
}

WebBackend::~WebBackend() {
    // The callbacks hold a raw pointer to this object, so they go first.
    Listen(options_.canvas.c_str(), nullptr);
    audio_.reset();
    renderer_.reset(); // its GL objects go while the context lives
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebBackend::UpdateGeometry() {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
    // At least 1 in each direction, because FromCanvas divides by it even when the canvas is
    // collapsed to nothing.
    cssSize_ = glm::max(glm::vec2(static_cast<float>(cssW), static_cast<float>(cssH)), glm::vec2(1.0f));
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    // Drawable pixels are CSS pixels times the device ratio: 400 x 700 at ratio 2 gives 800 x
    // 1400.
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    // Setting a canvas's size clears it even when the size is the same, so this happens only on a
    // real change and then asks for a whole redraw.
    if (w != target_.width || h != target_.height) {
        emscripten_set_canvas_element_size(options_.canvas.c_str(), w, h);
        target_.width = w;
        target_.height = h;
        target_.viewport = FitViewport(w, h);
        redraw_ = true;
    }
    ApplyScreen();
}

// Does nothing until an Engine exists. PollEvents calls it each time, so an engine created after
// the backend still gets its screen size. A device ratio of 2 gives 192 dpi.
void WebBackend::ApplyScreen() const {
    if (!Engine::Exists() || target_.viewport.width <= 0) return;
    Screen& s = screen();
    s.width = target_.viewport.width;
    s.height = target_.viewport.height;
    // CSS pixels are 1/96 inch.
    s.dpi = static_cast<float>(96.0 * emscripten_get_device_pixel_ratio());
}

glm::vec2 WebBackend::FromCanvas(double cssX, double cssY) const {
    // The page counts down from the canvas's top in CSS pixels; the engine counts drawable
    // pixels up from the viewport's bottom.
    const float x = static_cast<float>(cssX) / cssSize_.x * static_cast<float>(target_.width);
    // With a 400 x 700 CSS canvas, an 800 x 1400 target and a viewport at 0,0, the CSS point (100,
    // 100) becomes (200, 1200). Points in the bars around the viewport come out negative or beyond
    // its size; they are not clamped.
    const float y = (1.0f - static_cast<float>(cssY) / cssSize_.y) * static_cast<float>(target_.height);
    return {x - static_cast<float>(target_.viewport.x), y - static_cast<float>(target_.viewport.y)};
}

// Undoes FromCanvas step by step, viewport offset first: (200, 1200) in the same example goes back
// to (100, 100).
glm::vec2 WebBackend::ToCanvas(glm::vec2 screen) const {
    const float x = (screen.x + static_cast<float>(target_.viewport.x)) / static_cast<float>(target_.width);
    const float y = (screen.y + static_cast<float>(target_.viewport.y)) / static_cast<float>(target_.height);
    return {x * cssSize_.x, (1.0f - y) * cssSize_.y};
}

// Coming back into view forces a whole redraw; going out of view only sets the flag.
void WebBackend::SetHidden(bool hidden) {
    hidden_ = hidden;
    if (!hidden) redraw_ = true;
}

// The result is always true, as no page event here asks the game to quit.
bool WebBackend::PollEvents(Input& input) {
    for (InputEvent& e : pending_)
        input.Queue(std::move(e));
    pending_.clear();
    ApplyScreen();
    return true;
}

double WebBackend::NextDelta() {
    const double now = emscripten_get_now();
    // The clock counts milliseconds and the result is in seconds, so 16 ms gives 0.016. Zero in
    // `lastFrame_` marks the first call, which has nothing to subtract from and reports a 60th of
    // a second. Long gaps are passed on uncapped.
    const double delta = lastFrame_ == 0.0 ? 1.0 / 60.0 : (now - lastFrame_) / 1000.0;
    lastFrame_ = now;
    return std::max(delta, 0.0);
}

void WebBackend::Render(Engine& engine) {
    emscripten_webgl_make_context_current(context_);
    // The page composites the canvas by its alpha, which a window ignores: it stays opaque.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // A pending whole redraw wins over drawEveryFrame, which in turn wins over drawing only on
    // change.
    const Redraw redraw = redraw_                   ? Redraw::Whole
                          : options_.drawEveryFrame ? Redraw::Always
                                                    : Redraw::IfChanged;
    // The flag is cleared only when Draw reports a picture, so a whole redraw that did not happen
    // is asked for again next frame.
    if (renderer_->Draw(engine, target_, redraw)) {
        redraw_ = false;
        ++framesDrawn_;
    }
}

} // namespace engine::web
