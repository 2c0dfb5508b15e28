/*
 * Plays one game through the harness, turning each action into input and single frames with the
 * rules checked after each frame. Do finds the target and hands over to Press, Keystroke, Frames
 * or Relaunch; their bool says whether the rules still hold, not whether the action hit anything.
 * The first violation is kept in violation_ and stops all further play. A relaunch carries the
 * frame total and the rules' memory across, and when taping, the harness's launch hooks give each
 * launch a tape of its own.
 */
#include "monkey/game_run.h"

#include "app/run_recording_setup.h"
#include "app/scene_path.h"
#include "engine/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/box_handle.h"
#include "shell/game_loder.h"
#include "shell/main_manager.h"
#include "support/game_harness.h"

namespace monkey {

namespace {

// The harness's configuration, which a launch's recording header repeats (launch_tape.cpp).
testing_support::GameHarness::Options HarnessOptions(const GameSetup& s) {
    testing_support::GameHarness::Options o;
    o.seed = s.seed;
    o.step = s.step();
    o.devKeys = true; // W, the new day
    o.deviceSdk = true;
    o.channel = s.channel;
    o.adsMode = s.ads;
    return o;
}

} // namespace

GameRun::GameRun(const GameSetup& setup, long long breakAtFrame, bool tape)
    : setup_(setup), breakAtFrame_(breakAtFrame), tape_(tape), harness_([&] {
          testing_support::GameHarness::Options o = HarnessOptions(setup);
          if (tape_) {
              // Reads the saves before the launch can change them. The other hook moves them into
              // the tape, so they have to be read afresh for each launch.
              o.beforeLaunch = [this](const std::filesystem::path& dir) { saves_ = ReadRunSaves(dir); };
              o.onLaunch = [this](GameSession& session) {
                  // Replacing launch_ destroys the tape of the launch before, so the engine must
                  // have let go of that one by now; Relaunch sees to it.
                  launch_ = std::make_unique<LaunchTape>(setup_, std::move(saves_), session);
                  session.engine().SetFrameTap(launch_.get());
              };
          }
          return std::make_unique<testing_support::GameHarness>(o);
      }()),
      rules_(setup.step()) {
    // A failed boot is stored like a broken rule, so the first Do returns false without playing a
    // frame.
    if (session().engine().sceneName() != GameLoder::kMainScene)
        violation_ = Violation{"boot", "the main scene did not come in"};
}

// Defined here because the header only declares GameHarness, and unique_ptr needs the complete
// type to delete it.
GameRun::~GameRun() = default;

GameSession& GameRun::session() {
    return harness_->session();
}

// If the first launch ended after 500 frames and the second stands at 20, this gives 520.
long long GameRun::frames() const {
    return framesBefore_ + harness_->session().engine().time().frameCount;
}

// A relaunch inside the loop doesn't cut the wait short: if the game quits on frame 4 of 10, the
// other 6 are played in the new launch. With n at 0 nothing is stepped.
bool GameRun::Frames(long long n) {
    for (long long i = 0; i < n && !violation_; ++i) {
        session().Step(1);
        violation_ = rules_.AfterFrame(session());
        // A real violation in the same frame takes precedence. The test is >= because loading
        // frames count in frames() without passing through this loop, so the exact number may be
        // stepped over.
        if (!violation_ && breakAtFrame_ >= 0 && frames() >= breakAtFrame_)
            violation_ = Broke("on-purpose", "frame " + std::to_string(frames()) + " broke it, as asked");
        // The exit dialog's yes ends the game; the player starts it again.
        if (!violation_ && session().engine().quitRequested()) Relaunch();
    }
    return !violation_;
}

bool GameRun::Press(glm::vec2 at) {
    // Press and release each get a frame of their own. If the first frame breaks a rule, the
    // release is never sent, and the state stays as the break left it.
    session().Pointer(at, GameSession::Phase::Down);
    if (!Frames(1)) return false;
    session().Pointer(at, GameSession::Phase::Up);
    return Frames(1);
}

bool GameRun::Keystroke(const std::string& key) {
    session().Key(key, GameSession::Phase::Down);
    if (!Frames(1)) return false;
    session().Key(key, GameSession::Phase::Up);
    return Frames(1);
}

// The order matters. The rules note the stored values and the frame count is added while the old
// launch is still there, and the tape is detached before the harness starts a launch whose hook
// destroys it. Overwriting violation_ loses nothing, since both callers come here only while it is
// empty.
bool GameRun::Relaunch() {
    rules_.BeforeRelaunch(session());
    framesBefore_ += session().engine().time().frameCount;
    session().engine().SetFrameTap(nullptr);
    harness_->Relaunch();
    violation_ = rules_.AfterRelaunch(session());
    return !violation_;
}

bool GameRun::Do(const Action& a) {
    if (violation_) return false;
    engine::Engine& eng = session().engine();
    switch (a.kind) {
    case Action::Kind::Wait:
        return Frames(a.frames);
    case Action::Kind::TapItem: {
        // Wherever the item is now: in the heap, on its way, or where it was last shown.
        const BoxHandle* field = MainManager::Instance().BH.get();
        const auto* heap = field ? field->m_listBox.get() : nullptr;
        const engine::Camera* cam = engine::Camera::main();
        // Item 12 of a heap of 12 is already out of range. The answer is still true, because false
        // is kept for a broken rule.
        if (!heap || a.item < 0 || static_cast<std::size_t>(a.item) >= heap->size() || !cam) return true;
        const engine::Transform* t = (*heap)[static_cast<std::size_t>(a.item)]->tran.get();
        if (!t) return true;
        return Press(glm::vec2(cam->WorldToScreenPoint(t->position())));
    }
    case Action::Kind::Tap:
        return Press(glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
    case Action::Kind::Click: {
        // What is not shown cannot be pressed: a replay that says so stays readable.
        engine::SceneObject* o = FindByScenePath(eng.world(), a.text);
        // The cast gives null for an object with a plain transform, which has no screen rectangle
        // to press, so it is passed over like an inactive one.
        const auto* r = o && o->activeInHierarchy()
                            ? dynamic_cast<const engine::RectTransform*>(o->transform())
                            : nullptr;
        if (!r) return true;
        return Press(r->screenRect().center());
    }
    case Action::Kind::Key:
        return Keystroke(a.text);
    case Action::Kind::NewDay:
        // The developer key, which a replay of the game's recording does not have.
        if (launch_) launch_->CannotHold("a new day forged with the developer key W");
        return Keystroke("W");
    case Action::Kind::Type:
        // With no focused field not even a frame passes, so the frame count stays as it was.
        if (!eng.eventSystem().focusedField()) return true;
        eng.input().Queue(engine::InputEvent::Typed(a.text));
        return Frames(1);
    case Action::Kind::Relaunch:
        return Relaunch();
    }
    return true;
}

std::string GameRun::WriteRecording(const std::filesystem::path& file) {
    // Only the launch hook sets launch_, and that hook is installed only when taping was asked
    // for.
    if (!launch_) return "no recording " + file.string() + ": the game was not taped";
    return launch_->Finish(session(), file);
}

} // namespace monkey
