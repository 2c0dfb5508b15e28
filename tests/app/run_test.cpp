// A run played as a client plays it: through "state", "tap" and "click" only. A small bot
// takes the uncovered item that best completes a triple; the timings of the level's end are
// checked at the game's own step and at an exact binary one.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/autoplay.h"
#include "app/control.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {

const std::string kNormal = "Main/Canvas/Normal/";

class Client {
public:
    explicit Client(double step) : game_(GameHarness::Options{.step = step}), server_(game_.session()) {}

    nlohmann::json Ask(const std::string& line) {
        bool quit = false;
        return server_.Handle(line, quit);
    }
    nlohmann::json State() { return Ask(R"({"cmd":"state"})")["state"]; }
    void Step(int frames = 1) { Ask(R"({"cmd":"step","frames":)" + std::to_string(frames) + "}"); }
    void Seconds(double s) { Ask(R"({"cmd":"seconds","s":)" + std::to_string(s) + "}"); }
    bool Click(const std::string& path) {
        return Ask(R"({"cmd":"click","path":")" + kNormal + path + "\"}").contains("ok");
    }
    bool Tap(const std::string& path) {
        return Ask(R"({"cmd":"tap","path":")" + path + "\"}").contains("ok");
    }
    bool Active(const std::string& path) {
        return Ask(R"({"cmd":"tree","path":")" + kNormal + path + "\"}")["tree"]["active"] == true;
    }

    static bool Open(const nlohmann::json& s, const std::string& panel) {
        for (const auto& p : s["panels"])
            if (p == panel) return true;
        return false;
    }
    // The bar's kinds that still count towards a triple.
    static std::map<std::string, int> BarKinds(const nlohmann::json& s) {
        std::map<std::string, int> n;
        for (const auto& k : s["bar"])
            if (k != "nont" && k.get<std::string>()[0] != 'w') ++n[k];
        return n;
    }
    static int BarUsed(const nlohmann::json& s) {
        int n = 0;
        for (const auto& k : s["bar"])
            n += k != "nont";
        return n;
    }

    // The autoplayer's choice, or "" while the game is busy.
    static std::string BestTap(const nlohmann::json& s) {
        if (s["gameState"] != "Runtime" || s["flying"] != 0 || s["tapLock"] != 0.0) return "";
        return AutoPlayer::BestMove(s).path;
    }

    // Plays until the heap is empty; returns the frame in which the last item landed. Before
    // the last tap it waits until the checks of the earlier landings are over, so the win
    // check that ends the level is the last landing's own.
    long long PlayLevel() {
        for (int guard = 0; guard < 20000; ++guard) {
            const nlohmann::json s = State();
            bool left = false;
            for (const auto& h : s["heap"])
                left |= h["active"] == true;
            if (!left && s["flying"] == 0) return s["frame"];
            if (Open(s, "PanelFail") || Open(s, "PanelFail2")) {
                ADD_FAILURE() << "the bar filled: " << s["bar"].dump();
                return -1;
            }
            const std::string path = BestTap(s);
            if (path.empty()) {
                Step();
                continue;
            }
            if (BarUsed(s) >= 5 && !AutoPlayer::BestMove(s).completes) {
                // A crowded bar and no triple to finish: the clear button empties it.
                EXPECT_TRUE(Click("PanelMain/BtnClear"));
                continue;
            }
            int active = 0;
            for (const auto& h : s["heap"])
                active += h["active"] == true && h["flying"] == false;
            if (active == 1) Seconds(0.4);
            EXPECT_TRUE(Tap(path)) << path;
        }
        ADD_FAILURE() << "the level never ended";
        return -1;
    }
    // Steps one frame at a time until `panel` opens; the frame it opened in.
    long long StepUntilOpen(const std::string& panel, int limit) {
        for (int i = 0; i < limit; ++i) {
            Step();
            const nlohmann::json s = State();
            if (Open(s, panel)) return s["frame"];
        }
        ADD_FAILURE() << panel << " did not open";
        return -1;
    }

    GameHarness game_;
    ControlServer server_;
};

long long Frames(double seconds, double step) {
    return static_cast<long long>(std::ceil(seconds / step - 1e-9));
}

// Fills the bar with seven kinds that make no triple; the frame in which the seventh landed.
long long FillTheBar(Client& c) {
    for (int guard = 0; guard < 5000; ++guard) {
        const nlohmann::json s = c.State();
        if (Client::BarUsed(s) == 7 && s["flying"] == 0) return s["frame"];
        if (Client::BestTap(s).empty()) { // busy
            c.Step();
            continue;
        }
        const auto bar = Client::BarKinds(s);
        std::string pick;
        for (const auto& h : s["heap"])
            if (h["active"] == true && h["covered"] == 0 && h["flying"] == false && bar.count(h["kind"]) == 0)
                pick = h["path"];
        if (pick.empty()) break;
        c.Tap(pick);
    }
    ADD_FAILURE() << "the bar did not fill";
    return -1;
}

} // namespace

// Level 0 at both steps, with its end timed; at the game's step the run goes on to the finish.
TEST(Run, BothLevelsAreWonAndTheFinishClosesTheDaysRun) {
    for (double step : {1.0 / 60.0, 1.0 / 64.0}) {
        SCOPED_TRACE(step);
        Client c(step);
        c.Seconds(2.0);
        EXPECT_TRUE(Client::Open(c.State(), "PanelHall"));
        ASSERT_TRUE(c.Click("PanelHall/panel/Start"));
        nlohmann::json s = c.State();
        ASSERT_EQ(s["heap"].size(), 18u);
        EXPECT_EQ(s["curLevel"], 0);

        const long long landed = c.PlayLevel();
        s = c.State();
        EXPECT_EQ(Client::BarUsed(s), 0) << "the last triple goes at its landing";
        EXPECT_EQ(s["gameState"], "Runtime") << "no win before the win check";
        // The win check 0.35 s after the landing, the win panel 3 s after the win.
        long long won = -1;
        while (won < 0) {
            c.Step();
            s = c.State();
            if (s["gameState"] == "Stop") won = s["frame"];
        }
        // A call made inside the pass of delayed calls counts that frame too: within a step.
        EXPECT_NEAR(static_cast<double>(won - landed) * step, 0.35, step);
        const long long win = c.StepUntilOpen("PanelWin", 1000);
        EXPECT_NEAR(static_cast<double>(win - won) * step, 3.0, step);
        // It hands over by itself: level 1 is dealt with the in-level panel still open.
        c.Seconds(0.2);
        s = c.State();
        EXPECT_FALSE(Client::Open(s, "PanelWin"));
        EXPECT_TRUE(Client::Open(s, "PanelMain"));
        EXPECT_EQ(s["curLevel"], 1);
        EXPECT_EQ(s["heap"].size(), 249u);
        if (step != 1.0 / 60.0) continue;

        c.PlayLevel();
        c.StepUntilOpen("PanelFinish", 1000);
        EXPECT_EQ(c.State()["curLevel"], 2);
        ASSERT_TRUE(c.Click("PanelFinish/Button"));
        EXPECT_EQ(c.State()["panels"], (nlohmann::json{"PanelHall"}));
        EXPECT_TRUE(c.Active("PanelHall/panel/Start/Tips"));
        EXPECT_TRUE(c.Active("PanelHall/panel/Start/Tips2"));
        // The day's run is over: the start button takes no press.
        c.Click("PanelHall/panel/Start");
        c.Step(2);
        EXPECT_EQ(c.State()["panels"], (nlohmann::json{"PanelHall"}));
    }
}

TEST(Run, ALossIsRevivedOnceForAnAdvertAndTheSecondLossGoesBackToTheHall) {
    Client c(1.0 / 60.0);
    c.Seconds(2.0);
    ASSERT_TRUE(c.Click("PanelHall/panel/Start"));
    c.PlayLevel(); // level 0 has three kinds: the bar cannot fill there
    c.StepUntilOpen("PanelWin", 1000);
    c.Seconds(0.2);
    ASSERT_EQ(c.State()["curLevel"], 1);

    long long full = FillTheBar(c);
    EXPECT_EQ(c.StepUntilOpen("PanelFail", 200) - full, Frames(1.0, 1.0 / 60.0));
    // The revive: an advert, then the bar is cleared and the level goes on.
    ASSERT_TRUE(c.Click("PanelFail/btnGet"));
    c.Seconds(1.0);
    nlohmann::json s = c.State();
    EXPECT_FALSE(Client::Open(s, "PanelFail"));
    EXPECT_EQ(s["gameState"], "Runtime");
    EXPECT_EQ(Client::BarUsed(s), 0);
    EXPECT_EQ(c.Ask(R"({"cmd":"prefs"})")["prefs"]["UserTips4"], 1);

    full = FillTheBar(c);
    EXPECT_EQ(c.StepUntilOpen("PanelFail2", 200) - full, Frames(1.0, 1.0 / 60.0));
    c.Click("PanelFail2/btnGet"); // spent: nothing happens
    c.Seconds(0.5);
    EXPECT_TRUE(Client::Open(c.State(), "PanelFail2"));
    ASSERT_TRUE(c.Click("PanelFail2/btnBack2"));
    s = c.State();
    EXPECT_EQ(s["panels"], (nlohmann::json{"PanelHall"}));
    EXPECT_EQ(s["curLevel"], 0);
    EXPECT_EQ(s["heap"], nlohmann::json::array());
    // The same day, a new run from level 0.
    ASSERT_TRUE(c.Click("PanelHall/panel/Start"));
    s = c.State();
    EXPECT_EQ(s["curLevel"], 0);
    EXPECT_EQ(s["heap"].size(), 18u);
}
