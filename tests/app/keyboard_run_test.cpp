// A player with nothing but a keyboard: Tab and Return start the run in the hall, then the
// arrows and Return take the heap's items one by one through the game's cursor, over both of
// the day's levels. Each arrow must land where the cursor's rule says.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "app/game_state_report.h"
#include "playtest/move_policy.h"
#include "puzzle/box_handle.h"
#include "puzzle/heap_cursor.h"
#include "puzzle/keyboard_handle.h"
#include "shell/main_manager.h"
#include "support/game_harness.h"

using heap_cursor::Direction;
using heap_cursor::Spot;

namespace {

constexpr Direction kDirections[] = {Direction::Left, Direction::Right, Direction::Up, Direction::Down};

const char* KeyOf(Direction d) {
    switch (d) {
    case Direction::Left:
        return "Left";
    case Direction::Right:
        return "Right";
    case Direction::Up:
        return "Up";
    case Direction::Down:
        break;
    }
    return "Down";
}

class KeyboardPlayer {
public:
    explicit KeyboardPlayer(GameSession& session) : session_(session) {}

    void Press(const std::string& key) {
        session_.Key(key, GameSession::Phase::Down);
        session_.Step(1);
        session_.Key(key, GameSession::Phase::Up);
        session_.Step(1);
        ++presses_[key];
    }
    nlohmann::json Look() { return GameStateReport(session_.engine()); }
    static bool Open(const nlohmann::json& s, const std::string& panel) {
        for (const auto& p : s["panels"])
            if (p == panel) return true;
        return false;
    }

    // Waits, a frame at a time and at most `seconds`, until what the game shows passes `test`.
    bool WaitFor(const std::function<bool(const nlohmann::json&)>& test, double seconds) {
        for (double t = 0.0; t < seconds; t += session_.backend().step()) {
            if (test(Look())) return true;
            session_.Step(1);
        }
        return test(Look());
    }
    bool WaitFor(const std::string& panel, double seconds) {
        return WaitFor([&panel](const nlohmann::json& s) { return Open(s, panel); }, seconds);
    }

    // Tabs to a button and presses it with Return.
    void PressButton(const std::string& path) {
        for (int i = 0; i < 12 && Look()["focus"] != path; ++i)
            Press("Tab");
        ASSERT_EQ(Look()["focus"], path) << "Tab never reached it";
        Press("Return");
    }

    // Takes items with the arrows and Return until the level is won (the win panel opens);
    // the items it may take are the ones the cursor can reach from where it is.
    void WinLevel() {
        for (int looks = 0; looks < 20000; ++looks) {
            // Waiting out the tap's lock and the flights, as a player sees them go.
            const MainManager& mm = MainManager::Instance();
            if (mm.State() == GameState::Runtime &&
                (mm.BoxFaying != 0 || !engine::TimeUp(mm.BH->m_waitTime))) {
                session_.Step(1);
                continue;
            }
            const nlohmann::json s = Look();
            if (Open(s, "PanelWin")) return;
            if (Open(s, "PanelFail") || Open(s, "PanelFail2")) FAIL() << "the bar filled up";
            if (s["gameState"] != "Runtime") {
                session_.Step(1);
                continue;
            }
            const std::vector<Spot> spots = KeyboardHandle::Spots();
            if (s["cursor"].is_null()) {
                if (std::none_of(spots.begin(), spots.end(), [](const Spot& p) { return p.free; })) {
                    session_.Step(1); // the last ones on their way
                    continue;
                }
                Press("Down"); // the first key shows the cursor
                ASSERT_FALSE(Look()["cursor"].is_null()) << "a key shows the cursor";
                continue;
            }
            const int at = IndexOf(s, s["cursor"]);
            ASSERT_GE(at, 0);
            ASSERT_TRUE(spots[static_cast<std::size_t>(at)].free) << "the cursor is on a free item";
            const int target = Choose(s, spots, at);
            ASSERT_GE(target, 0);
            if (target == at) {
                Press("Return");
                continue;
            }
            const Direction d = firstStep_[target];
            const int expected = heap_cursor::Step(spots, spots[static_cast<std::size_t>(at)].at, d);
            Press(KeyOf(d));
            ASSERT_EQ(IndexOf(Look(), Look()["cursor"]), expected) << KeyOf(d) << " from item " << at;
        }
        FAIL() << "the level went on for ever";
    }

    const std::map<std::string, int>& presses() const { return presses_; }

private:
    static int IndexOf(const nlohmann::json& s, const nlohmann::json& path) {
        const auto& heap = s["heap"];
        for (std::size_t i = 0; i < heap.size(); ++i)
            if (heap[i]["path"] == path) return static_cast<int>(i);
        return -1;
    }

    // The bot's choice among the items the arrows reach from the cursor, with the first
    // arrow of a shortest way to each.
    int Choose(const nlohmann::json& s, const std::vector<Spot>& spots, int from) {
        firstStep_.clear();
        std::map<int, bool> seen{{from, true}};
        std::deque<int> queue{from};
        while (!queue.empty()) {
            const int i = queue.front();
            queue.pop_front();
            for (Direction d : kDirections) {
                const int j = heap_cursor::Step(spots, spots[static_cast<std::size_t>(i)].at, d);
                if (j < 0 || seen[j]) continue;
                seen[j] = true;
                firstStep_[j] = i == from ? d : firstStep_[i];
                queue.push_back(j);
            }
        }
        std::map<std::string, int> ids;
        auto id = [&ids](const std::string& k) {
            return ids.emplace(k, static_cast<int>(ids.size())).first->second;
        };
        std::vector<move_policy::Candidate> free;
        std::vector<int> index;
        for (const auto& [i, reached] : seen) {
            const auto& h = s["heap"][static_cast<std::size_t>(i)];
            free.push_back({id(h["kind"]), h["layer"].get<int>(), i});
            index.push_back(i);
        }
        move_policy::KindCounts bar{};
        for (const auto& k : s["bar"])
            if (auto it = ids.find(k.get<std::string>()); it != ids.end())
                ++bar[static_cast<std::size_t>(it->second)];
        const move_policy::Choice c = move_policy::Choose(bar, free);
        return c.index < 0 ? -1 : index[static_cast<std::size_t>(c.index)];
    }

    GameSession& session_;
    std::map<int, Direction> firstStep_;
    std::map<std::string, int> presses_;
};

} // namespace

TEST(KeyboardRun, TheKeyboardAloneStartsTheRunAndWinsItsLevels) {
    testing_support::GameHarness game;
    KeyboardPlayer player(game.session());
    ASSERT_TRUE(player.WaitFor("PanelHall", 5.0));
    player.PressButton("Main/Canvas/Normal/PanelHall/panel/Start");
    ASSERT_TRUE(player.WaitFor("PanelMain", 1.0));

    player.WinLevel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_EQ(player.Look()["curLevel"], 0);
    // The win panel goes on to the next level by itself.
    ASSERT_TRUE(player.WaitFor(
        [](const nlohmann::json& s) {
            return s["curLevel"] == 1 && !s["heap"].empty() && s["gameState"] == "Runtime";
        },
        5.0));

    player.WinLevel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_TRUE(player.WaitFor("PanelFinish", 5.0)) << "the day's run is over";
    EXPECT_GE(player.presses().at("Return"), 1 + 18 + 249) << "every item taken with Return";
}
