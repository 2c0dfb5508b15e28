#include "app/autoplay.h"

#include <iomanip>
#include <map>
#include <ostream>
#include <thread>

#include "app/game_session.h"
#include "app/game_state_report.h"
#include "app/scene_path.h"
#include "engine/backend.h"
#include "engine/ui/button.h"
#include "playtest/move_policy.h"

namespace {

const std::string kNormal = "Main/Canvas/Normal/";
const std::string kMain = kNormal + "PanelMain/";
const std::string kStart = kNormal + "PanelHall/panel/Start";
const std::string kAdvert = "SdkHost/Screens/RewardAdvert";
const std::string kClaim = kAdvert + "/Claim";

// How long the bot goes on when nothing it does changes the game, before it gives up.
constexpr double kStallSeconds = 300.0;
// In the window, the pause between two taps, so a person can follow.
constexpr double kThinkSeconds = 0.25;
// How long a refill popup may stay after its advert before the bot takes it as unpaid.
constexpr double kAdvertPatience = 3.0;

bool IsKind(const nlohmann::json& slot) {
    const std::string k = slot.get<std::string>();
    // An empty name counts as a kind, since k[0] is then the closing null character.
    return k != "nont" && k[0] != 'w'; // a waiting kind is already on its way out
}

// Waiting kinds count here, unlike in IsKind, because they still take up a slot: "a", "wa" and
// "nont" give 2.
int BarUsed(const nlohmann::json& s) {
    int n = 0;
    for (const auto& k : s["bar"])
        n += k != "nont";
    return n;
}

bool Free(const nlohmann::json& item) {
    return item["active"] == true && item["flying"] == false && item["covered"] == 0;
}

} // namespace

AutoPlayer::AutoPlayer(GameSession& session, std::ostream& out, Options options)
    : session_(session), out_(out), options_(options) {}

int AutoPlayer::Run() {
    Begin();
    for (;;)
        if (const int status = Poll(); status >= 0) return status;
}

void AutoPlayer::Begin() {
    realStart_ = std::chrono::steady_clock::now();
    frameStart_ = session_.engine().time().frameCount;
    lastProgress_ = session_.engine().time().time;
    seen_.clear();
    seenLevel_ = -1;
    lastAction_.clear();
}

int AutoPlayer::Poll() {
    const engine::Time& t = session_.engine().time();
    if (session_.engine().quitRequested()) return 2;
    if (engine::StopRequested()) {
        out_ << "autoplay: stopped before the end of the run\n";
        return 2;
    }
    if (options_.frameLimit >= 0 && t.frameCount - frameStart_ >= options_.frameLimit) {
        out_ << "autoplay: the frame limit came before the end of the run\n";
        return 2;
    }
    if (t.time - lastProgress_ > kStallSeconds) {
        out_ << "autoplay: stalled: nothing the bot did changed the game for " << kStallSeconds
             << " s of game time";
        if (!lastAction_.empty()) out_ << " (the last " << lastAction_ << " changed nothing)";
        out_ << "\n";
        return 2;
    }
    switch (Act()) {
    case Step::Going:
        return -1;
    case Step::Finished:
        return 0;
    case Step::Lost:
        return 1;
    case Step::Stopped:
        return 2;
    }
    return 2;
}

AutoPlayer::Step AutoPlayer::Act() {
    state_ = GameStateReport(session_.engine());
    if (options_.onLook) options_.onLook(state_);
    NoteProgress();
    // An advert covers the game: watch it, then take the reward.
    if (Active(kClaim)) return Click(kClaim) ? Step::Going : Step::Stopped;
    if (Active(kAdvert)) {
        askedAt_ = state_["time"];
        Wait();
        return Step::Going;
    }
    if (Open("PanelFinish")) {
        Click(kNormal + "PanelFinish/Button");
        out_ << "run: finished" << std::endl;
        return Step::Finished;
    }
    if (Open("PanelFail2")) {
        Report("lost");
        Click(kNormal + "PanelFail2/btnBack2");
        return Step::Lost;
    }
    if (Open("PanelFail")) {
        if (Pressable(kNormal + "PanelFail/btnGet")) {
            ++revives_;
            Click(kNormal + "PanelFail/btnGet");
            return Step::Going;
        }
        Report("lost");
        Click(kNormal + "PanelFail/btnBack2");
        return Step::Lost;
    }
    if (Open("PanelWin")) {
        if (!reported_) Report("won");
        Wait();
        return Step::Going;
    }
    if (Open("PanelMain")) return PlayLevel(state_);
    if (Open("PanelHall")) {
        if (Pressable(kStart)) return Click(kStart) ? Step::Going : Step::Stopped;
        out_ << "run: today's is already finished; the start button waits for tomorrow" << std::endl;
        return Step::Finished;
    }
    Wait(); // loading
    return Step::Going;
}

AutoPlayer::Step AutoPlayer::PlayLevel(const nlohmann::json& s) {
    const double now = s["time"];
    // A new level number starts the tally afresh. Since level_ begins at -1, the first level from
    // 0 up does so too.
    if (s["curLevel"] != level_) {
        level_ = s["curLevel"];
        taps_ = skills_ = revives_ = 0;
        levelStart_ = now;
        reported_ = false;
    }
    // While a popup is pending nothing else on the board is touched, so the payment is settled
    // before the next tap or skill.
    if (!waitingPopup_.empty()) {
        if (!Active(kMain + waitingPopup_)) {
            waitingPopup_.clear(); // paid: the next look presses the skill again
        } else if (now - askedAt_ > kAdvertPatience) {
            // No advert to watch: leave the popup and the skill behind.
            Click(kMain + waitingPopup_ + "/Close1");
            waitingPopup_.clear();
            // Nothing sets this back: from here on refill popups are closed unasked and BtnFind is
            // left alone for as long as this player lives.
            noAdverts_ = true;
            return Step::Going;
        }
        Wait();
        return Step::Going;
    }
    for (const char* popup : {"Tip1", "Tip2", "Tip3"}) {
        if (!Active(kMain + popup)) continue;
        if (noAdverts_) {
            Click(kMain + popup + "/Close1");
        } else {
            waitingPopup_ = popup;
            askedAt_ = now;
            Click(kMain + popup + "/Get");
        }
        return Step::Going;
    }
    // A move is chosen on a settled board. With items in flight the bar is about to change, and a
    // choice made now would rest on old counts.
    if (s["gameState"] != "Runtime" || s["flying"] != 0 || s["tapLock"] != 0.0) {
        Wait();
        return Step::Going;
    }
    const Move m = BestMove(s);
    if (m.path.empty()) {
        Wait();
        return Step::Going;
    }
    // A move that completes a triple goes ahead even on a nearly full bar. Otherwise BtnClear is
    // tried when BtnFind could not be pressed, and if neither can, the tap is made all the same.
    if (BarUsed(s) >= move_policy::kDangerFill && !m.completes) {
        // As a player would: bring the missing ones of the last kind, else empty the bar.
        if (UseSkill("BtnFind", "Tip2") || UseSkill("BtnClear", "")) return Step::Going;
    }
    // The pause is cut down to whole frames: at a step of 0.02 s, 0.25 s is 12.5 and gives 12.
    if (options_.paced) Wait(static_cast<long long>(kThinkSeconds / session_.backend().step()));
    if (!Tap(m.path)) return Step::Stopped;
    ++taps_;
    return Step::Going;
}

// True means that the button was pressed and this look is spent, whether or not the skill did
// anything; false lets the caller try something else.
bool AutoPlayer::UseSkill(const std::string& button, const std::string& popup) {
    if (!Pressable(kMain + button)) return false;
    if (!popup.empty() && noAdverts_) return false; // its refill would come to nothing
    const int before = BarUsed(state_);
    Click(kMain + button);
    // A spent counter opens the refill popup instead; the next look answers it.
    if (!popup.empty() && Active(kMain + popup)) return true;
    const nlohmann::json after = GameStateReport(session_.engine());
    // The press counts as a skill when something came of it. A bar going from 5 to 2 counts, as
    // does an item in flight; 5 and still 5 with nothing flying does not.
    if (after["flying"] != 0 || BarUsed(after) != before) ++skills_;
    return true;
}

AutoPlayer::Move AutoPlayer::BestMove(const nlohmann::json& s) {
    // The policy counts kinds by number: number the names as they come.
    std::map<std::string, int> ids;
    // emplace leaves a known kind as it is, so the kinds "a", "b", "a" get 0, 1, 0.
    auto id = [&ids](const std::string& kind) {
        return ids.emplace(kind, static_cast<int>(ids.size())).first->second;
    };
    std::vector<move_policy::Candidate> free;
    std::vector<std::string> paths;
    for (const auto& h : s["heap"]) {
        if (!Free(h)) continue;
        const int kind = id(h["kind"]);
        if (kind >= move_policy::kMaxKinds) continue; // only a kind without a name has no number
        // free and paths grow together, and a skipped item is left out of both; the index that the
        // policy chooses finds the right path only because of this.
        free.push_back({kind, h["layer"].get<int>(), static_cast<int>(free.size())});
        paths.push_back(h["path"]);
    }
    move_policy::KindCounts bar{};
    for (const auto& k : s["bar"]) {
        if (!IsKind(k)) continue;
        // This looks up without adding: a kind in the bar that no heap item just numbered shares
        // cannot be helped by a move now, so it is left out.
        const auto it = ids.find(k.get<std::string>());
        if (it != ids.end()) ++bar[static_cast<std::size_t>(it->second)];
    }
    const move_policy::Choice c = move_policy::Choose(bar, free);
    // No choice gives a Move with an empty path, which PlayLevel takes as a reason to wait a
    // frame.
    if (c.index < 0) return {};
    return Move{paths[static_cast<std::size_t>(c.index)], c.completes};
}

void AutoPlayer::Report(const std::string& result) {
    reported_ = true;
    // Game time since the bot's first look at the level, not time on the wall.
    const double seconds = state_["time"].get<double>() - levelStart_;
    out_ << "level=" << level_ << " result=" << result << " taps=" << taps_ << " skills=" << skills_
         << " revives=" << revives_ << " seconds=" << std::fixed << std::setprecision(2) << seconds
         << std::endl;
}

bool AutoPlayer::Open(const std::string& panel) const {
    for (const auto& p : state_["panels"])
        if (p == panel) return true;
    return false;
}

bool AutoPlayer::Active(const std::string& path) const {
    // Asks the live scene and not state_, so UseSkill can see a popup that its own press has just
    // opened.
    const engine::SceneObject* o = FindByScenePath(session_.engine().world(), path);
    return o && o->activeInHierarchy();
}

// What the player sees: a button drawn live, not greyed out.
bool AutoPlayer::Pressable(const std::string& path) const {
    const engine::SceneObject* o = FindByScenePath(session_.engine().world(), path);
    const engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && b->IsInteractable();
}

// Progress is a look at the game not seen before: trying a tap is none, and neither is a
// round of taps and popups that comes back to where it was. The looks of one level are kept.
void AutoPlayer::NoteProgress() {
    if (state_["curLevel"] != seenLevel_) {
        seenLevel_ = state_["curLevel"];
        seen_.clear();
    }
    // Hashed in place with its clocks left out: copying a heap of hundreds of items at every act
    // was most of the bot's time.
    std::size_t look = 0;
    for (const auto& [key, value] : state_.items()) {
        if (key == "frame" || key == "time" || key == "tapLock") continue;
        const std::size_t member = std::hash<std::string>()(key) ^ (std::hash<nlohmann::json>()(value) << 1);
        look ^= member + 0x9e3779b97f4a7c15ull + (look << 6) + (look >> 2);
    }
    if (seen_.insert(look).second) lastProgress_ = state_["time"];
}

bool AutoPlayer::Click(const std::string& path) {
    lastAction_ = "click, on " + path + ",";
    const bool ok = session_.Click(path);
    Pace();
    return ok;
}

bool AutoPlayer::Tap(const std::string& path) {
    lastAction_ = "tap, at " + path + ",";
    const bool ok = session_.Tap(path);
    Pace();
    return ok;
}

void AutoPlayer::Wait(long long frames) {
    session_.Step(frames);
    Pace();
}

void AutoPlayer::Pace() {
    if (!options_.paced) return;
    // The due time is counted from Begin, not from the last call, so small delays do not add up:
    // frame 120 at 0.02 s is due 2.4 s after the start. When the bot is late the sleep returns at
    // once and it catches up.
    const long long frames = session_.engine().time().frameCount - frameStart_;
    const auto due =
        realStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(double(frames) * session_.backend().step()));
    std::this_thread::sleep_until(due);
}
