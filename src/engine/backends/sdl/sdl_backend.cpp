#include "engine/backends/sdl/sdl_backend.h"

#include <EGL/egl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/audio_device.h"
#include "engine/backend.h"
#include "engine/backends/sdl/desktop_fullscreen.h"
#include "engine/backends/sdl/sdl_mixer_audio_device.h"
#include "engine/engine.h"

namespace engine::sdl {
namespace {

// Asks EGL to keep the window's pixels across a swap, so a frame need only redraw what
// changed; false where it will not (GLX, a driver without the option) or where
// TRIPLEHEAP_FULL_REDRAW is set, to compare against whole frames.
bool KeepPictureOnSwap() {
    if (const char* full = SDL_getenv("TRIPLEHEAP_FULL_REDRAW"); full && *full && std::string(full) != "0")
        return false;
    // Looked up rather than linked: SDL loads EGL itself, and only when it drives the window.
    const auto display =
        reinterpret_cast<PFNEGLGETCURRENTDISPLAYPROC>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    const auto surface =
        reinterpret_cast<PFNEGLGETCURRENTSURFACEPROC>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
    const auto set = reinterpret_cast<PFNEGLSURFACEATTRIBPROC>(SDL_GL_GetProcAddress("eglSurfaceAttrib"));
    const auto query = reinterpret_cast<PFNEGLQUERYSURFACEPROC>(SDL_GL_GetProcAddress("eglQuerySurface"));
    if (!display || !surface || !set || !query) return false;
    const EGLDisplay d = display();
    const EGLSurface s = surface(EGL_DRAW);
    if (d == EGL_NO_DISPLAY || s == EGL_NO_SURFACE) return false;
    EGLint behaviour = 0;
    return set(d, s, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE &&
           query(d, s, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE && behaviour == EGL_BUFFER_PRESERVED;
}

// After this many frames in a row with nothing new to show the window goes quiet: it waits for
// the next event, or at most kQuietWaitMs, so the game's timers still run on. A window that
// has stayed still for longer waits longer: a timer may then fire up to kStillWaitMs late,
// while input still wakes it at once.
constexpr int kQuietAfterFrames = 30;
constexpr int kQuietWaitMs = 100;
constexpr int kStillAfterFrames = 60;
constexpr int kStillWaitMs = 250;

constexpr double kReferenceAspect = static_cast<double>(Screen::kReferenceWidth) / Screen::kReferenceHeight;
// Of the usable display, so the window never hides under panels and docks.
constexpr double kDisplayShare = 0.9;

// Each display's usable area (without panels and docks), in the desktop's pixels.
std::vector<DisplayArea> UsableAreas() {
    std::vector<DisplayArea> areas;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(SdlOptions options, std::string* error) {
    std::unique_ptr<SdlBackend> b(new SdlBackend(std::move(options)));
    if (!b->Init(error)) return nullptr;
    return b;
}

bool SdlBackend::OpenWindow(std::string* error) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, options_.glMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options_.glMinor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // Only the tiles test depth, and they sit far apart for 16 bits; nothing uses a stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // No multisampling: the shaders smooth their own edges, and samples would multiply the
    // window's buffers (on software GL several times what the rest of the game uses).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    SDL_Rect usable{0, 0, 1080 / 2, 2248 / 2};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    double h = usable.h * kDisplayShare;
    double w = h * kReferenceAspect;
    if (w > usable.w * kDisplayShare) {
        w = usable.w * kDisplayShare;
        h = w / kReferenceAspect;
    }
    WindowGeometry want{std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h))};
    if (!options_.geometryFile.empty()) {
        RememberedWindow r = LoadWindowGeometry(options_.geometryFile);
        if (!r.problem.empty()) log().Warning(r.problem);
        mayWriteGeometry_ = r.mayWrite;
        remembered_ = r.geometry;
        if (r.geometry) want = FitToDisplays(*r.geometry, UsableAreas());
    }
    // Hidden until it is on the whole display, when it is to be.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options_.fullscreen ? SDL_WINDOW_HIDDEN : 0);
    window_ =
        SDL_CreateWindow(options_.title.c_str(), want.positioned ? want.x : SDL_WINDOWPOS_CENTERED,
                         want.positioned ? want.y : SDL_WINDOWPOS_CENTERED, want.width, want.height, flags);
    if (!window_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    windowed_ = want;
    NoteWindowed();
    if (options_.fullscreen) {
        SetFullscreen(true);
        SDL_ShowWindow(window_);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        if (error) *error = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    return true;
}

bool SdlBackend::Init(std::string* error) {
    // GL ES through EGL, as on a phone, rather than through GLX's ES profile.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Fingers arrive as finger events; SDL's mouse copies of them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // SDL falls back to drivers that show nothing; a player without a display wants to hear
    // so, unless such a driver was asked for by name (SDL_VIDEODRIVER=offscreen).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && (!asked || driver != asked)) {
        if (error) *error = "no display was found (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        return false;
    }
    std::string why;
    if (!OpenWindow(&why)) {
        if (error)
            *error = "no window with an OpenGL ES " + std::to_string(options_.glMajor) + "." +
                     std::to_string(options_.glMinor) + " context: " + why;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    target_.keepsPicture = KeepPictureOnSwap();
    log().Info("window through SDL's " + driver + " driver" +
               (target_.keepsPicture ? "; frames redraw what changed" : "; frames are drawn whole"));
    hidden_ = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    if (const int stopFd = StopNotices(); stopFd >= 0 && ::pipe2(stopWatchEnd_, O_CLOEXEC) == 0)
        stopWatch_ = std::thread([this, stopFd] { WatchStops(stopFd); });
    SDL_GL_SetSwapInterval(swapInterval_); // in step with the display where it can; the pacing does the rest
    SDL_SetWindowMinimumSize(window_, 180, 375);
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        log().Warning(std::string("PNG support: ") + IMG_GetError());

    if (!options_.makeRenderer) {
        if (error) *error = "no renderer was given";
        return false;
    }
    renderer_ = options_.makeRenderer(&why);
    if (!renderer_) {
        if (error) *error = "the renderer cannot start: " + why;
        return false;
    }

    std::string soundError;
    audio_ = SdlMixerAudioDevice::Open(&soundError);
    if (!audio_) {
        log().Warning("no sound device (" + soundError + "); the game runs silent");
        audio_ = std::make_unique<NullAudioDevice>();
    }
    UpdateGeometry();
    return true;
}

SdlBackend::~SdlBackend() {
    if (stopWatch_.joinable()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(stopWatchEnd_[1], &byte, 1);
        stopWatch_.join();
    }
    for (int fd : stopWatchEnd_)
        if (fd >= 0) ::close(fd);
    if (window_) SaveGeometry();
    if (renderer_)
        log().Info("frames drawn " + std::to_string(framesDrawn_) + " (" +
                   std::to_string(renderer_->wholeFrames()) + " whole, " +
                   std::to_string(renderer_->partialFrames()) + " in part), kept unchanged " +
                   std::to_string(framesKept_) + "; draw calls in the last drawn frame " +
                   std::to_string(renderer_->drawCalls()));
    audio_.reset();
    renderer_.reset(); // its GL objects go while the context lives
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

void SdlBackend::UpdateGeometry() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    target_.width = dw;
    target_.height = dh;
    target_.viewport = FitViewport(dw, dh);
    input_.SetGeometry({ww, wh}, {dw, dh}, target_.viewport);
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f)
        dpi_ = dpi * (ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f); // per drawable pixel
    ApplyScreen();
    redraw_ = true;
}

void SdlBackend::ApplyScreen() const {
    if (!Engine::Exists() || target_.viewport.width <= 0) return;
    Screen& s = screen();
    s.width = target_.viewport.width;
    s.height = target_.viewport.height;
    if (dpi_ > 0.0f) s.dpi = dpi_;
}

bool SdlBackend::PollEvents(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                UpdateGeometry();
                NoteWindowed();
                break;
            case SDL_WINDOWEVENT_MOVED:
                NoteWindowed();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                hidden_ = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                hidden_ = false;
                redraw_ = true;
                break;
            default:
                break;
            }
        } else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F11) {
            // The window's key, not the game's.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullscreen(!fullscreen());
        } else {
            input_.Translate(e, input);
        }
    }
    // Every frame as well: a size can change without an event reaching us first.
    ApplyScreen();
    return !quit_;
}

void SdlBackend::WaitWhileHidden() {
    // Until an event; a stop request comes as one too (WatchStops). It stays queued. A wait
    // that fails must not turn into a spin.
    if (SDL_WaitEvent(nullptr) == 0) SDL_Delay(kStillWaitMs);
    nextFrame_ = {};
}

void SdlBackend::WatchStops(int stopFd) {
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {stopWatchEnd_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    if ((fds[0].revents & POLLIN) != 0) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

bool SdlBackend::fullscreen() const {
    return filling_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::SetFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) NoteWindowed();
    if (on && !DesktopFillsDisplay(window_)) {
        // Nothing would answer SDL's request: the window covers the display itself.
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
            log().Warning(std::string("the window cannot fill the display: ") + SDL_GetError());
            return;
        }
        filling_ = true;
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
    } else if (!on && filling_) {
        filling_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.positioned ? windowed_.x : SDL_WINDOWPOS_CENTERED,
                              windowed_.positioned ? windowed_.y : SDL_WINDOWPOS_CENTERED);
    } else if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log().Warning(std::string("the window cannot ") +
                      (on ? "fill the display: " : "leave the full display: ") + SDL_GetError());
    }
    UpdateGeometry();
}

void SdlBackend::NoteWindowed() {
    constexpr Uint32 kNotOrdinary =
        SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_HIDDEN;
    if (filling_ || (SDL_GetWindowFlags(window_) & kNotOrdinary) != 0) return;
    WindowGeometry g;
    SDL_GetWindowSize(window_, &g.width, &g.height);
    SDL_GetWindowPosition(window_, &g.x, &g.y);
    g.positioned = true;
    if (g.width > 0 && g.height > 0) windowed_ = g;
}

void SdlBackend::SaveGeometry() {
    NoteWindowed();
    if (options_.geometryFile.empty() || !mayWriteGeometry_ || windowed_ == remembered_) return;
    std::string error;
    if (SaveWindowGeometry(options_.geometryFile, windowed_, &error))
        remembered_ = windowed_;
    else
        log().Warning("the window's size and place are not remembered: " + error);
}

double SdlBackend::NextDelta() {
    const auto now = std::chrono::steady_clock::now();
    const bool first = lastFrame_.time_since_epoch().count() == 0;
    // Whole microseconds: a recording of the run keeps each step in a few digits, exactly.
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now - lastFrame_).count();
    lastFrame_ = now;
    if (first) return 1.0 / 60.0;
    return static_cast<double>(std::max(micros, 0ll)) / 1e6;
}

void SdlBackend::Render(Engine& engine) {
    ++frames_;
    // The game may switch the display's pacing off and leave the frame rate alone to pace it.
    if (const int interval = engine.time().vSyncCount > 0 ? 1 : 0; interval != swapInterval_) {
        swapInterval_ = interval;
        SDL_GL_SetSwapInterval(interval);
    }
    const bool shoot = !options_.screenshot.empty() && frames_ == options_.screenshotFrame;
    if (shoot) keepNext_ = true;
    const Redraw redraw = redraw_                                ? Redraw::Whole
                          : keepNext_ || options_.drawEveryFrame ? Redraw::Always
                                                                 : Redraw::IfChanged;
    if (renderer_->Draw(engine, target_, redraw)) {
        redraw_ = false;
        ++framesDrawn_;
        if (keepNext_) KeepFrame();
        if (shoot) screenshotWritten_ = SaveKeptFrame(options_.screenshot, &screenshotError_);
        SDL_GL_SwapWindow(window_);
        stillFrames_ = 0;
    } else {
        // Nothing moved: the window still shows this very picture.
        ++framesKept_;
        ++stillFrames_;
    }
}

void SdlBackend::KeepFrame() {
    keepNext_ = false;
    const Viewport& v = target_.viewport;
    if (!renderer_->ReadPixels(v, kept_)) {
        kept_.clear();
        keptError_ = "the frame could not be read back";
        return;
    }
    keptWidth_ = v.width;
    keptHeight_ = v.height;
    keptError_.clear();
}

bool SdlBackend::SaveKeptFrame(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (kept_.empty()) return fail(keptError_.empty() ? "no frame has been drawn yet" : keptError_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(kept_.data(), keptWidth_, keptHeight_, 32,
                                                        keptWidth_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return fail(SDL_GetError());
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok ? true : fail("cannot write " + file.string() + ": " + IMG_GetError());
}

void SdlBackend::WaitForNextFrame(int targetFrameRate) {
    if (stillFrames_ >= kQuietAfterFrames && options_.screenshot.empty()) {
        // The event stays queued for the next frame; the frame after a wait starts the pacing
        // afresh.
        SDL_WaitEventTimeout(nullptr, stillFrames_ >= kStillAfterFrames ? kStillWaitMs : kQuietWaitMs);
        nextFrame_ = {};
        return;
    }
    const int rate = targetFrameRate > 0 ? targetFrameRate : 60;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
    const auto now = std::chrono::steady_clock::now();
    // After a stall start afresh rather than rush to catch up.
    if (nextFrame_.time_since_epoch().count() == 0 || now - nextFrame_ > period * 4) nextFrame_ = now;
    nextFrame_ += period;
    std::this_thread::sleep_until(nextFrame_);
}

} // namespace engine::sdl
