// The control protocol's "state" report: its shape between levels, and the heap as a client
// sees it in a level, with paths that "tap" takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/ask.h"
#include "app/control.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "support/game_harness.h"
#include "wallet/data_manager.h"

using testing_support::GameHarness;

namespace {

// The answer is a snapshot, so a test asks again after each step or tap instead of watching an
// earlier report change.
nlohmann::json State(ControlServer& server) {
    return Ask(server, R"({"cmd":"state"})")["state"];
}

// Level 0 entered as a player does: the loading count, then the hall's start button.
class InLevel {
public:
    // step is the length of a frame in seconds. The click runs its own frames before it answers,
    // so a test can read the level as started without another step.
    explicit InLevel(double step) : game_(GameHarness::Options{.step = step}), server_(game_.session()) {
        Ask(server_, R"({"cmd":"seconds","s":2.1})");
        Ask(server_, R"({"cmd":"click","path":"Main/Canvas/Normal/PanelHall/panel/Start"})");
    }

    // The order of these two matters: members are built in the order they are declared, and
    // server_ is made from the session of game_. It is also destroyed first, while that session
    // still exists.
    GameHarness game_;
    ControlServer server_;
};

} // namespace

// A report taken while the loading panel is still up. The heap and the bar are empty arrays here,
// unlike in a level, where an unused slot is listed as "nont".
TEST(ControlState, BetweenLevelsTheHeapAndTheBarAreEmpty) {
    GameHarness game;
    ControlServer server(game.session());
    DataManager& wallet = DataManager::Instance();
    // Three different amounts, so that a report which mixed up two of the wallet's counters would
    // not match.
    wallet.IncomeExpensesMoney(3);
    wallet.IncomeExpensesParameter1(2);
    wallet.IncomeExpensesParameter2(1);
    Ask(server, R"({"cmd":"step","frames":2})");
    const nlohmann::json s = State(server);
    EXPECT_EQ(s["frame"], game->engine().time().frameCount);
    EXPECT_EQ(s["time"], game->engine().time().time);
    EXPECT_EQ(s["gameState"], "Stop");
    EXPECT_EQ(s["curLevel"], 0);
    EXPECT_EQ(s["flying"], 0);
    EXPECT_EQ(s["tapLock"], 0.0);
    EXPECT_EQ(s["heap"], nlohmann::json::array());
    EXPECT_EQ(s["bar"], nlohmann::json::array());
    EXPECT_EQ(s["meter"], 0.0);
    EXPECT_EQ(s["wallet"], (nlohmann::json{{"MyMoney", 3}, {"MyParameter1", 2}, {"MyParameter2", 1}}));
    EXPECT_EQ(s["panels"], (nlohmann::json{"PanelLoad"}));
}

TEST(ControlState, ATapOnAnUncoveredItemsPathFliesItIntoTheBar) {
    // 0.3 s is 18 whole frames at 1/60 s, but 19.2 frames at 1/64 s, so the landing is checked
    // both on a frame's edge and between two.
    for (double step : {1.0 / 60.0, 1.0 / 64.0}) {
        SCOPED_TRACE(step);
        InLevel level(step);
        ControlServer& server = level.server_;
        nlohmann::json s = State(server);
        EXPECT_EQ(s["gameState"], "Runtime");
        EXPECT_EQ(s["panels"], (nlohmann::json{"PanelMain"}));
        EXPECT_EQ(s["bar"], nlohmann::json(std::vector<std::string>(PanelBoxHandle::kSlots, "nont")));
        const nlohmann::json& heap = s["heap"];
        ASSERT_EQ(heap.size(), 18u);
        std::set<std::string> paths, kinds;
        // free becomes the index of the first item with nothing on top of it and stays -1 if there
        // is none, which the ASSERT_GE below catches before it is used as an index.
        int free = -1, covered = 0;
        for (std::size_t i = 0; i < heap.size(); ++i) {
            const nlohmann::json& item = heap[i];
            EXPECT_EQ(item["index"], i);
            EXPECT_TRUE(item["active"]);
            EXPECT_FALSE(item["flying"]);
            EXPECT_GE(item["layer"].get<int>(), 0);
            ASSERT_EQ(item["pos"].size(), 3u);
            paths.insert(item["path"].get<std::string>());
            kinds.insert(item["kind"].get<std::string>());
            if (item["covered"] == 0 && free < 0) free = static_cast<int>(i);
            if (item["covered"].get<int>() > 0) ++covered;
        }
        EXPECT_EQ(paths.size(), heap.size());
        EXPECT_EQ(kinds, (std::set<std::string>{"A1", "B1", "C1"}));
        EXPECT_GT(covered, 0); // a heap, not a single layer
        ASSERT_GE(free, 0);

        // Path and kind are copied out here because heap refers into s, and assigning the next
        // report to s ends the life of what it refers to.
        const std::string path = heap[free]["path"];
        const std::string kind = heap[free]["kind"];
        ASSERT_TRUE(Ask(server, R"({"cmd":"tap","path":")" + path + "\"}")["ok"]) << path;
        s = State(server);
        EXPECT_TRUE(s["heap"][free]["flying"]);
        EXPECT_EQ(s["flying"], 1);
        EXPECT_GT(s["tapLock"].get<double>(), 0.0);
        EXPECT_EQ(s["bar"][0], kind); // the slot is kept for it from the tap on

        // The flight takes 0.3 s counted from the press, the first of the tap's two frames.
        const long long flight = static_cast<long long>(std::ceil(0.3 / step - 1e-9));
        // The tap has already run two frames, so flight - 3 more leave the item one frame short of
        // landing. At 1/60 s that is 2 + 15 = 17 of 18 frames, at 1/64 s 2 + 17 = 19 of 20. The
        // single step after it must land the item.
        Ask(server, R"({"cmd":"step","frames":)" + std::to_string(flight - 3) + "}");
        EXPECT_TRUE(State(server)["heap"][free]["flying"]);
        Ask(server, R"({"cmd":"step"})");
        s = State(server);
        // A landed item keeps its place in the list and only turns inactive, so the index found
        // before the tap still names it.
        const nlohmann::json& landed = s["heap"][free];
        EXPECT_FALSE(landed["flying"]);
        EXPECT_FALSE(landed["active"]);
        EXPECT_EQ(s["flying"], 0);
        EXPECT_EQ(s["tapLock"], 0.0);
        EXPECT_EQ(s["bar"][0], kind);
        const nlohmann::json pic =
            Ask(server, R"({"cmd":"tree","path":"Main/Canvas/Normal/PanelMain/BoxPic/Pic0"})")["tree"];
        EXPECT_TRUE(pic["active"]); // its picture shows
    }
}

TEST(ControlState, ItemsOfOneNameGetPathsOfTheirOwnThatLeadBackToThem) {
    GameHarness game;
    ControlServer server(game.session());
    engine::World& w = engine::world();
    engine::SceneObject* map = w.CreateObject("Map");
    engine::SceneObject* box = w.CreateObject("Box", map);
    // Spreads the items over a grid of six columns and three rows, item 7 at x = 1, z = 1. No two
    // share a position, so the position can tell which item a path led to.
    for (int i = 0; i < 18; ++i)
        w.CreateObject("item", box)->transform()->SetPosition(glm::vec3(i % 6, 0.1f, i / 6));
    MainManager::Instance().SetMap(map->transform(), 0);
    const nlohmann::json heap = State(server)["heap"];
    ASSERT_EQ(heap.size(), 18u);
    // The first item of a name keeps the plain path. The later ones carry their index from 0, so
    // the eighteenth ends in [17].
    EXPECT_EQ(heap[0]["path"], "Map/Box/item");
    EXPECT_EQ(heap[17]["path"], "Map/Box/item[17]");
    for (const nlohmann::json& item : heap) {
        const nlohmann::json tree =
            Ask(server, R"({"cmd":"tree","path":")" + item["path"].get<std::string>() + "\"}");
        EXPECT_EQ(tree["tree"]["position"], item["pos"]) << item["path"];
    }
}
