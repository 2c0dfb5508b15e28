// The panel manager: one live instance per panel class, fresh copies after a close, the
// shortcuts to the in-level panel, missing templates, layers and stacking.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/resources.h"
#include "puzzle/box_data_3d.h"
#include "shell/main_manager.h"
#include "ui/panel_game_setting.h"
#include "ui/panel_main.h"
#include "ui/panel_win.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"
#include "wallet/data_manager.h"

using ui_test::kMain;
using ui_test::kNormal;
using ui_test::UiGame;

namespace {

// Counts how often each life-cycle step of a probe panel has run.
struct Steps {
    int init = 0, show = 0, events = 0, removed = 0, ticks = 0;
};
// Kept outside the panel because the manager creates and destroys the instances, and the counts
// are read after a panel is gone. SetUp clears it, since it outlives a single test.
Steps g_steps;

// A panel on a real template that counts its life-cycle steps and, like the in-level panel,
// is in the game manager's per-frame registry while it lives.
class ProbePanel : public BasePanel {
public:
    // The panel borrows the PanelWin template, so the manager and the scene list it under the name
    // PanelWin.
    ProbePanel() { ABpath("Panel/PanelWin"); }
    // A child that a test can switch off to tell a reused object from a fresh copy.
    engine::SceneObject* Card() const { return Child("Card"); }

protected:
    void OnInit_() override {
        ++g_steps.init;
        // The registry would go on calling a destroyed panel, so RemoveAtAll_ must withdraw this
        // same pair of object and method.
        MainManager::Instance().RegisterUpdate(engine::Callback::Of<&ProbePanel::Tick_>(this));
    }
    void OnShow_() override { ++g_steps.show; }
    void AddEvent_() override { ++g_steps.events; }
    void RemoveAtAll_() override {
        ++g_steps.removed;
        MainManager::Instance().UnregisterUpdate(engine::Callback::Of<&ProbePanel::Tick_>(this));
    }

private:
    void Tick_() { ++g_steps.ticks; }
};

// Inherits the probe's counting steps but names a template that does not exist. The base
// constructor runs first, so the path set here is the one that stays.
class UnbuiltPanel : public ProbePanel {
public:
    UnbuiltPanel() { ABpath("Panel/PanelNoSuch"); }
};

using Names = std::vector<std::string>;

class PanelManager : public ::testing::Test {
protected:
    void SetUp() override {
        g_steps = {};
        game_.ToHall();
    }
    UIManager& ui() { return UIManager::Instance(); }
    engine::SceneObject* Find(const std::string& path) { return game_->engine().world().Find(path); }
    // Gives the names in child order, which is the stacking order, and an empty list when the path
    // is not found.
    Names ChildrenOf(const std::string& path) {
        Names names;
        engine::SceneObject* o = Find(path);
        for (int i = 0; o && i < o->childCount(); ++i)
            names.push_back(o->child(i)->name());
        return names;
    }

    UiGame game_;
};

TEST_F(PanelManager, ShowingAnOpenPanelAgainReturnsItUntouched) {
    ProbePanel* probe = ui().ShowPanel<ProbePanel>(panelLevel::Normal);
    ASSERT_NE(probe, nullptr);
    // The same pointer comes back, and the counts below show that no start step ran a second time.
    EXPECT_EQ(ui().ShowPanel<ProbePanel>(panelLevel::Normal), probe);
    EXPECT_EQ(g_steps.init, 1);
    EXPECT_EQ(g_steps.show, 1);
    EXPECT_EQ(g_steps.events, 1);
    game_->Step(3);
    // Three frames give three ticks; a second registration would have given six.
    EXPECT_EQ(g_steps.ticks, 3) << "registered once";
    ui().HidePanel<ProbePanel>();

    // The in-level panel shown twice keeps one set of handlers: one video pays one use.
    game_.StartRun();
    PanelMain* main = ui().GetPanel<PanelMain>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ui().ShowPanel<PanelMain>(panelLevel::Normal), main);
    game_.Click(kMain + "BtnBack");
    ASSERT_TRUE(game_.Active(kMain + "Tip1"));
    game_.Click(kMain + "Tip1/Get");
    game_->Seconds(0.5);
    // With a doubled set of handlers the single video would have paid two uses.
    EXPECT_EQ(DataManager::Instance().GetGold(), 1);
}

TEST_F(PanelManager, AHiddenObjectIsShownAgainWithoutANewStart) {
    ProbePanel* probe = ui().ShowPanel<ProbePanel>(panelLevel::Normal);
    ASSERT_NE(probe, nullptr);
    // Hides the object behind the manager's back, so the panel still counts as open.
    probe->m_myGo->SetActive(false);
    EXPECT_EQ(ui().ShowPanel<ProbePanel>(panelLevel::Normal), probe);
    EXPECT_TRUE(probe->m_myGo->activeSelf());
    // Showing it again runs only the show step: two shows, but one init and one set of events.
    EXPECT_EQ(g_steps.show, 2);
    EXPECT_EQ(g_steps.init, 1);
    EXPECT_EQ(g_steps.events, 1);
}

TEST_F(PanelManager, AClosedPanelComesBackAsAFreshCopyOfItsTemplate) {
    ProbePanel* probe = ui().ShowPanel<ProbePanel>(panelLevel::Normal);
    ASSERT_NE(probe, nullptr);
    // Leaves a mark on this copy, which a fresh one must not carry.
    probe->Card()->SetActive(false);
    // This reference does not keep the object alive: it reads null once the object is destroyed,
    // which a raw pointer could not tell.
    const engine::Ref<engine::SceneObject> old(probe->m_myGo.get());

    ui().HidePanel<ProbePanel>();
    EXPECT_EQ(old.get(), nullptr) << "the object goes with the panel";
    EXPECT_EQ(ui().GetPanel<ProbePanel>(), nullptr);
    EXPECT_EQ(g_steps.removed, 1);
    game_->Step(2);
    // No frame ran while the panel was open, so any tick counted here would come from a
    // registration left behind.
    EXPECT_EQ(g_steps.ticks, 0) << "unregistered when closed";

    probe = ui().ShowPanel<ProbePanel>(panelLevel::Normal);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(g_steps.init, 2);
    EXPECT_EQ(g_steps.events, 2);
    EXPECT_TRUE(probe->Card()->activeSelf());
}

TEST_F(PanelManager, GetAndHideLeaveAClosedPanelClosed) {
    // Something cached and no longer used: a real close would unload it.
    engine::resources().Load<engine::Template>("Panel/PanelFinish");
    // Taken with a spare template in the cache, so an unload caused by the calls below would lower
    // the count.
    const std::size_t cached = engine::resources().cachedCount();

    EXPECT_EQ(ui().GetPanel<PanelWin>(), nullptr);
    ui().HidePanel<PanelWin>();
    // Neither panel was ever opened in this test, so both hides must pass without touching the
    // hall.
    ui().HidePanel<PanelMain>();
    EXPECT_EQ(ui().GetPanel<PanelWin>(), nullptr);
    EXPECT_EQ(Find(kNormal + "PanelWin"), nullptr);
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
    EXPECT_EQ(ChildrenOf("Main/Canvas/Normal"), Names{"PanelHall"});
    EXPECT_EQ(engine::resources().cachedCount(), cached) << "nothing unloaded";
}

TEST_F(PanelManager, ShortcutsWhileTheInLevelPanelIsClosedChangeNothing) {
    // Built by hand and not part of any level; it only needs a type to be offered to the bar.
    auto item = std::make_shared<BoxData3D>();
    item->type = BoxType::A1;
    const int before = MainManager::Instance().BoxFaying;

    EXPECT_FALSE(ui().Get3DPos(item).has_value());
    EXPECT_TRUE(game_.LogHas("UIManager __Get3DPos PanelMain is not find"));
    ui().AddBox(item);
    EXPECT_TRUE(game_.LogHas("UIManager __AddBox PanelMain is not find"));
    ui().PanelMainBoxReset();
    ui().ClearBox();
    ui().RefreshLevel();
    ui().RefreshTipsUser();
    game_->Step(2);
    EXPECT_EQ(ui().GetPanel<PanelMain>(), nullptr);
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
    // A refused item must not be counted as flying, because nothing would ever land to bring the
    // count down again.
    EXPECT_EQ(MainManager::Instance().BoxFaying, before);
}

TEST_F(PanelManager, AMissingTemplateIsLoggedAndLeavesNothingBehind) {
    // The caller gets null, so code that shows a panel has to be ready for it.
    EXPECT_EQ(ui().ShowPanel<UnbuiltPanel>(panelLevel::Normal), nullptr);
    EXPECT_TRUE(game_.LogHas("UIManager __Createpanel :Panel/PanelNoSuch is not find"));
    EXPECT_EQ(ui().GetPanel<UnbuiltPanel>(), nullptr);
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelHall"});
    EXPECT_EQ(ChildrenOf("Main/Canvas/Normal"), Names{"PanelHall"});
    // Its steps ran on nothing; what they registered must not outlive the discarded panel.
    EXPECT_EQ(g_steps.init, 1);
    game_->Step(3);
    // The init step did run and registered a tick, so zero ticks after three frames means the
    // discarded panel was unregistered.
    EXPECT_EQ(g_steps.ticks, 0);
    // The hall goes on working.
    game_.StartRun();
    EXPECT_NE(ui().GetPanel<PanelMain>(), nullptr);
}

TEST_F(PanelManager, PanelsStackInOpenOrderOnTheirLayer) {
    game_.StartRun();
    game_.Click(kMain + "panel/backBtn");
    ASSERT_NE(ui().GetPanel<PanelGameSetting>(), nullptr);
    // Both lists start with the panel opened first, so the last name lies on top.
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelMain", "PanelGameSetting"}));
    EXPECT_EQ(ChildrenOf("Main/Canvas/Normal"), (Names{"PanelMain", "PanelGameSetting"}));

    game_.Click(kNormal + "PanelGameSetting/Panel/middleBG/btnClose");
    EXPECT_EQ(ui().OpenPanelNames(), Names{"PanelMain"});
    // The probe goes to another layer and appears as PanelWin, the name of its template.
    ASSERT_NE(ui().ShowPanel<ProbePanel>(panelLevel::Tips), nullptr);
    ASSERT_NE(ui().ShowPanel<PanelGameSetting>(panelLevel::Normal), nullptr);
    // The manager lists panels of all layers together in the order they were opened, while the
    // scene keeps a separate stack for each layer.
    EXPECT_EQ(ui().OpenPanelNames(), (Names{"PanelMain", "PanelWin", "PanelGameSetting"}));
    EXPECT_EQ(ChildrenOf("Main/Canvas/Normal"), (Names{"PanelMain", "PanelGameSetting"}));
    EXPECT_EQ(ChildrenOf("Main/Canvas/Tips"), Names{"PanelWin"});
}

} // namespace
