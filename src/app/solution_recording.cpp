#include "app/solution_recording.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "app/game_state_report.h"
#include "app/options.h"
#include "app/run_recording_setup.h"
#include "app/scene_path.h"
#include "engine/calendar.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_tap.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "playtest/level_model.h"
#include "puzzle/box_handle.h"
#include "puzzle/box_type.h"
#include "puzzle/level_keys.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "ui/panel_main.h"
#include "ui/ui_manager.h"

namespace {

// Any fixed day does: a run started with --level is today's whatever the day.
constexpr int kDate = 20260101;
// Game time the game may take to take taps again, or to show the level won, before the play is
// given up: far more than any flight, break or panel takes.
constexpr double kPatience = 30.0;
// The game's items and the deal's stand at the same places, as the map builds them.
constexpr float kSamePlace = 1e-4f;

const std::string kNormal = "Main/Canvas/Normal/";
const std::string kStart = kNormal + "PanelHall/panel/Start";

// Writes each frame down as the run recorder does, but in memory: the file is written once,
// whole, and its lines never depend on when a flush came.
class Tape : public engine::FrameTap {
public:
    explicit Tape(const RecordingHeader& header)
        : writer_(header), screen_(header.screenWidth, header.screenHeight) {}
    void BeforeFrame(double& delta, std::vector<engine::InputEvent>& queued,
                     engine::Screen& screen) override {
        writer_.Frame(FrameToRecord(delta, queued, screen, screen_));
    }
    RecordingWriter& writer() { return writer_; }

private:
    RecordingWriter writer_;
    std::pair<int, int> screen_;
};

// The game's own data folder for one play, removed after.
struct Scratch {
    std::filesystem::path path;
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The waits look at the game each frame through what the state report reads, without the
// report's heap: a look a frame at the whole heap would take most of the time.
bool Open(const char* panel) {
    for (const std::string& name : UIManager::Instance().OpenPanelNames())
        if (name == panel) return true;
    return false;
}

// The game takes a tap on the heap: nothing in flight, no tap lock, no triple still breaking.
bool TakesTaps() {
    const MainManager& mm = MainManager::Instance();
    const BoxHandle* field = mm.BH.get();
    if (!field || !engine::TimeUp(field->m_waitTime) || mm.BoxFaying != 0 ||
        mm.State() != GameState::Runtime || !Open("PanelMain"))
        return false;
    const PanelMain* panel = UIManager::Instance().GetPanel<PanelMain>();
    if (!panel || !panel->boxHandle) return false;
    for (const BoxData& slot : panel->boxHandle->m_listBox)
        if (IsWaitType(slot.type)) return false;
    return true;
}

class Player {
public:
    Player(GameSession& game, const SolutionDeal& deal) : game_(game), deal_(deal), model_(deal.heap) {}

    bool Play() { return EnterLevel() && PlayMoves() && FinishLevel(); }
    const std::string& error() const { return error_; }

private:
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }

    nlohmann::json Look() { return GameStateReport(game_.engine()); }
    // The items still lying in the heap.
    static int InHeap(const nlohmann::json& look) {
        int n = 0;
        for (const auto& h : look["heap"])
            n += h["active"] == true && h["flying"] == false;
        return n;
    }
    int CurLevel() { return game_.engine().settings().GetInt(level_keys::kCurLevel); }

    // Steps a frame at a time until `ready` holds; false after kPatience of game time and as
    // many frames as that is at 1/60 s (some of the loading goes by frames).
    template <class Ready>
    bool WaitFor(Ready ready) {
        const double until = game_.engine().time().time + kPatience;
        const long long frames = game_.engine().time().frameCount + static_cast<long long>(kPatience * 60);
        while (!ready()) {
            const engine::Time& t = game_.engine().time();
            if ((t.time > until && t.frameCount > frames) || game_.engine().quitRequested()) return false;
            game_.Step(1);
        }
        return true;
    }

    bool Pressable(const std::string& path) {
        const engine::SceneObject* o = FindByScenePath(game_.engine().world(), path);
        const engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
        return b && b->IsInteractable();
    }

    bool EnterLevel() {
        if (!WaitFor([&] { return Open("PanelHall") && Pressable(kStart); }))
            return Fail("the hall's start button never showed");
        std::string why;
        if (!game_.Click(kStart, &why)) return Fail(why);
        const int level = deal_.level;
        if (!WaitFor([&] { return CurLevel() == level && TakesTaps(); }))
            return Fail("the hall's start did not enter the level");
        const nlohmann::json look = Look();
        const auto& heap = look["heap"];
        if (heap.size() != deal_.heap.size())
            return Fail("the game deals " + std::to_string(heap.size()) + " items, the analyser " +
                        std::to_string(deal_.heap.size()));
        // The solver's item i is the game's item i: the same kind at the same place.
        for (std::size_t i = 0; i < heap.size(); ++i) {
            const heap_rule::DealtItem& d = deal_.heap[i];
            const auto& h = heap[i];
            if (h["kind"] != BoxTypeName(d.kind) || h["layer"] != d.layer ||
                std::abs(h["pos"][0].get<float>() - d.x) > kSamePlace ||
                std::abs(h["pos"][2].get<float>() - d.z) > kSamePlace)
                return Fail("the game's item " + std::to_string(i) + " is " + h.dump() +
                            ", the analyser's a " + BoxTypeName(d.kind) + " in layer " +
                            std::to_string(d.layer) + " at x " + std::to_string(d.x) + ", z " +
                            std::to_string(d.z));
        }
        return true;
    }

    bool PlayMoves() {
        for (std::size_t k = 0; k < deal_.moves.size(); ++k)
            if (!PlayMove(k)) return false;
        if (!model_.won()) return Fail("the solver's moves leave items in the heap");
        return true;
    }

    bool PlayMove(std::size_t k) {
        const int item = deal_.moves[k];
        const std::string move =
            "move " + std::to_string(k + 1) + " of " + std::to_string(deal_.moves.size());
        if (!WaitFor(TakesTaps)) return Fail(move + ": the game does not take taps");
        nlohmann::json look = Look();
        if (item < 0 || static_cast<std::size_t>(item) >= look["heap"].size())
            return Fail(move + ": the solver's item " + std::to_string(item) + " is not in the game's heap");
        // The bar as the solver has it after the last move landed.
        const auto& bar = look["bar"];
        for (int s = 0; s < bar_rule::kSlots; ++s)
            if (bar[static_cast<std::size_t>(s)] != BoxTypeName(model_.bar()[static_cast<std::size_t>(s)]))
                return Fail(move + ": the game's bar holds " + bar.dump() + ", the solver's another");
        const auto& h = look["heap"][static_cast<std::size_t>(item)];
        const std::string path = h["path"].is_string() ? h["path"].get<std::string>() : "";
        const std::string named = "item " + std::to_string(item) + " (" + path + ")";
        if (h["kind"] != BoxTypeName(model_.kind(item)))
            return Fail(move + ": the game's " + named + " is a " + h["kind"].get<std::string>() +
                        ", the solver's a " + BoxTypeName(model_.kind(item)));
        if (h["active"] != true || h["covered"] != 0)
            return Fail(move + ": the game's " + named + " cannot be taken: " + h.dump());
        if (!model_.Tap(item)) return Fail(move + ": the solver's own rules refuse " + named);
        engine::SceneObject* o = FindByScenePath(game_.engine().world(), path);
        engine::Camera* camera = engine::Camera::main();
        if (!o || !camera) return Fail(move + ": " + named + " cannot be seen");
        // As a finger taps: on a whole pixel, where the camera shows the item.
        const glm::vec3 s = camera->WorldToScreenPoint(o->transform()->position());
        const glm::vec2 at(std::round(s.x), std::round(s.y));
        const engine::Screen& screen = game_.engine().screen();
        if (at.x < 0 || at.y < 0 || at.x >= screen.width || at.y >= screen.height)
            return Fail(move + ": " + named + " is off the screen");
        const int before = InHeap(look);
        game_.Pointer(at, GameSession::Phase::Down);
        game_.Step(1);
        game_.Pointer(at, GameSession::Phase::Up);
        game_.Step(1);
        // Taken: that item and no other, on its way to the bar or (at a long step) landed.
        look = Look();
        const auto& after = look["heap"][static_cast<std::size_t>(item)];
        if ((after["flying"] != true && after["active"] != false) || InHeap(look) != before - 1)
            return Fail(move + ": the tap at (" + std::to_string(static_cast<int>(at.x)) + ", " +
                        std::to_string(static_cast<int>(at.y)) + ") did not take " + named);
        return true;
    }

    bool FinishLevel() {
        // The win shows its panel, which moves on to the next level of the run by itself; past
        // the run's last, the run's end panel.
        // At a long step the panel may come and go within a frame: the level the run moved on
        // from is the one the game counted won.
        bool lost = false;
        const int next = deal_.level + 1;
        const bool moved = WaitFor([&] {
            lost = Open("PanelFail") || Open("PanelFail2");
            return lost || CurLevel() == next;
        });
        if (lost) return Fail("the game lost the level the solver won");
        if (!moved) return Fail("the game did not win the level after the solver's last move");
        if (deal_.level == kLastRunLevel && !Open("PanelFinish"))
            return Fail("the run's end panel did not show after its last level");
        return true;
    }

    GameSession& game_;
    const SolutionDeal& deal_;
    LevelModel model_;
    std::string error_;
};

} // namespace

RecordingHeader SolutionHeader(const std::string& gameVersion, int level, std::uint64_t dealSeed,
                               double step) {
    RecordingHeader h;
    h.game = gameVersion;
    h.seed = dealSeed;
    h.language = "zh";
    h.step = step;
    h.date = kDate;
    h.window = false;
    h.level = level;
    h.dealSeed = dealSeed;
    return h;
}

std::string SolutionFileName(int level, std::uint64_t dealSeed) {
    return "level" + std::to_string(level) + "-seed" + std::to_string(dealSeed) + ".jsonl";
}

std::optional<std::string> RecordSolution(const SolutionDeal& deal, const std::filesystem::path& assetDir,
                                          double step, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The game's managers are one a process.
    if (engine::Engine::Exists()) return fail("another game already runs in this process");
    Scratch data;
    std::string pattern = (std::filesystem::temp_directory_path() / "tripleheap-solution-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return fail(std::string("cannot make a folder to play in: ") + std::strerror(errno));
    data.path = pattern;

    // The game set up as the recording's replay sets it up, so the two runs are one.
    Recording recording;
    recording.header = SolutionHeader(TRIPLEHEAP_VERSION, deal.level, deal.dealSeed, step);
    SessionConfig config;
    config.dataDir = data.path;
    config.assetDir = assetDir;
    config.deviceSdk = true;
    ApplyReplay(recording, config);
    struct Today {
        ~Today() { engine::SetTodayForTesting(std::nullopt); }
    } today;

    GameSession game(config);
    if (!game.booted()) return fail("the game's scenes could not be loaded from " + assetDir.string());
    Tape tape(recording.header);
    game.engine().SetFrameTap(&tape);
    Player player(game, deal);
    const bool won = player.Play();
    game.engine().SetFrameTap(nullptr);
    if (!won) return fail(player.error());
    // The end as a replay ends: saved, then its digest.
    game.engine().Shutdown();
    tape.writer().End(StateDigest(game.engine()));
    return tape.writer().headerLine() + tape.writer().Take();
}
