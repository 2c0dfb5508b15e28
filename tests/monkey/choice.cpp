#include "monkey/choice.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/game_session.h"
#include "engine/camera.h"
#include "engine/ui/event_system.h"
#include "monkey/live_targets.h"
#include "playtest/move_policy.h"
#include "puzzle/box_handle.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "ui/panel_main.h"
#include "ui/ui_manager.h"

namespace monkey {

namespace {

// What the chooser looks at.
struct Look {
    const std::vector<BoxData3DPtr>* heap = nullptr;
    const PanelBoxHandle* bar = nullptr;
    bool playing = false; // a level runs and takes taps
    double tapLock = 0.0;
    std::vector<int> free; // items nothing covers that a tap reaches, by index
};

Look LookAt(engine::Engine& eng) {
    Look look;
    MainManager& mm = MainManager::Instance();
    const BoxHandle* field = mm.BH.get();
    look.heap = field ? field->m_listBox.get() : nullptr;
    const PanelMain* panel = UIManager::Instance().GetPanel<PanelMain>();
    look.bar = panel ? panel->boxHandle.get() : nullptr;
    look.playing = mm.State() == GameState::Runtime && look.heap && look.bar;
    look.tapLock = field && field->m_waitTime > 0.0 ? field->m_waitTime : 0.0;
    // Free, and not under a panel or popup that a tap there would hit instead.
    const engine::Camera* cam = engine::Camera::main();
    if (!look.heap || !cam) return look;
    std::vector<int> free;
    std::vector<glm::vec2> at;
    for (std::size_t i = 0; i < look.heap->size(); ++i) {
        const BoxData3D& d = *(*look.heap)[i];
        const engine::Transform* t = d.tran.get();
        if (!d.activity || d.CoveredNum > 0 || !t) continue;
        free.push_back(static_cast<int>(i));
        at.push_back(glm::vec2(cam->WorldToScreenPoint(t->position())));
    }
    const std::vector<engine::SceneObject*> ui = eng.eventSystem().RaycastUI(at);
    for (std::size_t i = 0; i < free.size(); ++i)
        if (!ui[i]) look.free.push_back(free[i]);
    return look;
}

// Pieces of typed text: letters, signs a JSON writer must escape, Chinese, a four-byte emoji.
const char* const kTextPieces[] = {"a", "b",  "z",  "Q",  "0",  "7",  " ",  " ",  ".",   ",",
                                   "!", "?",  "\"", "\\", "/",  "{",  "}",  "[",  "<",   "&",
                                   "%", "\t", "你", "好", "反", "馈", "游", "戏", "🙂"};

// Keys a player presses: mostly Escape, which closes what is open, and a phone's back key; the
// keyboard's play and focus keys as well.
const char* const kKeys[] = {"Escape", "Escape", "Escape", "Escape", "Escape",   "Back", "Back",
                             "Tab",    "Return", "Space",  "Left",   "Right",    "Up",   "Down",
                             "1",      "2",      "3",      "4",      "Backspace"};

} // namespace

Chooser::Chooser(std::uint64_t seed) : rng_(seed ^ 0x6d6f6e6b6579ull) {
    // More calm games than wild ones: a run's last level takes some 270 good taps.
    const double u = Uniform();
    calm_ = 1.0 - (1.0 - u) * (1.0 - u);
}

double Chooser::Uniform() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
}

int Chooser::Between(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

std::string Chooser::Text() {
    // Mostly short; now and then past the form's cut of 4,000 characters.
    const int n = Uniform() < 0.92 ? Between(1, 30) : Between(3990, 4100);
    std::string s;
    for (int i = 0; i < n; ++i)
        s += kTextPieces[Between(0, static_cast<int>(std::size(kTextPieces)) - 1)];
    return s;
}

Action Chooser::Wait(GameSession& session) {
    const Look look = LookAt(session.engine());
    const double step = session.backend().step();
    // Playing on: half the time the tap lock is waited out, give or take a frame or two.
    if (look.playing && look.tapLock > 0.0 && !look.free.empty() && Uniform() < 0.5 + 0.45 * calm_)
        return Action::Wait(static_cast<long long>(std::ceil(look.tapLock / step)) + Between(0, 2));
    const double r = Uniform();
    if (r < 0.30) return Action::Wait(0);
    if (r < 0.55) return Action::Wait(Between(1, 12));   // within the tap lock
    if (r < 0.75) return Action::Wait(Between(13, 30));  // within a flight, the check after a landing
    if (r < 0.90) return Action::Wait(Between(31, 130)); // within the fail panel's delay
    return Action::Wait(Between(131, 240));              // within the win panel's
}

Action Chooser::Next(GameSession& session) {
    engine::Engine& eng = session.engine();
    const Look look = LookAt(eng);
    const bool typing = eng.eventSystem().focusedField() != nullptr;
    const std::vector<std::string> targets = LiveTargets(eng.world());
    const bool anyItem = look.heap && !look.heap->empty();

    enum Choice { Good, AnyItem, Button, Point, Key, Type, NewDay, Relaunch, kChoices };
    double weight[kChoices] = {};
    if (look.playing) {
        // A calm game seldom does anything but take good items.
        const double other = 1.0 - 0.95 * calm_;
        weight[Good] = look.free.empty() ? 0 : 70;
        weight[AnyItem] = anyItem ? 8 * other : 0;
        weight[Button] = targets.empty() ? 0 : 12 * other;
        weight[Point] = 3 * other;
        weight[Key] = 3 * other;
        weight[Type] = typing ? 25 : 0;
        weight[NewDay] = 1 * other;
        weight[Relaunch] = 1 * other;
    } else {
        weight[AnyItem] = anyItem ? 3 : 0;
        weight[Button] = targets.empty() ? 0 : 70;
        weight[Point] = 8;
        weight[Key] = 6;
        weight[Type] = typing ? 30 : 0;
        weight[NewDay] = 4;
        weight[Relaunch] = 2;
    }
    const Choice c =
        static_cast<Choice>(std::discrete_distribution<int>(std::begin(weight), std::end(weight))(rng_));

    switch (c) {
    case Good: {
        // The bot's order of preference: what the bar holds first, then a kind the free items
        // complete; mostly its first choice, sometimes one of the next, sometimes any.
        move_policy::KindCounts inBar{};
        if (look.bar)
            for (const BoxData& slot : look.bar->m_listBox) {
                const int k = static_cast<int>(slot.type);
                if (k >= 0 && k < 30) ++inBar[static_cast<std::size_t>(k)];
            }
        std::vector<move_policy::Candidate> free;
        for (int i : look.free) {
            const BoxData3D& d = *(*look.heap)[static_cast<std::size_t>(i)];
            const engine::Transform* t = d.tran.get();
            free.push_back({static_cast<int>(d.type), t ? BoxHandle::LayerOf(t->position().y) : 0, i});
        }
        const std::vector<int> ranked = move_policy::Rank(inBar, free);
        const double r = Uniform();
        const int last = static_cast<int>(ranked.size()) - 1;
        const double best = 0.65 + 0.3 * calm_;
        const int pick = r < best                      ? 0
                         : r < best + (1 - best) * 0.6 ? Between(0, std::min(2, last))
                                                       : Between(0, last);
        return Action::TapItem(free[static_cast<std::size_t>(ranked[static_cast<std::size_t>(pick)])].order);
    }
    case AnyItem:
        return Action::TapItem(Between(0, static_cast<int>(look.heap->size()) - 1));
    case Button:
        return Action::Click(
            targets[static_cast<std::size_t>(Between(0, static_cast<int>(targets.size()) - 1))]);
    case Point: {
        const engine::Screen& s = eng.screen();
        return Action::Tap(Between(0, std::max(0, s.width - 1)), Between(0, std::max(0, s.height - 1)));
    }
    case Key:
        return Action::Key(kKeys[Between(0, static_cast<int>(std::size(kKeys)) - 1)]);
    case Type:
        return Action::Type(Text());
    case NewDay:
        return Action::NewDay();
    case Relaunch:
    case kChoices:
        break;
    }
    return Action::Relaunch();
}

} // namespace monkey
