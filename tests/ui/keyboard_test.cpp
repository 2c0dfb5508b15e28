// Keyboard play in a level: the heap's cursor, the skills' keys and the UI's focus together.
#include <gtest/gtest.h>

#include "app/game_state_report.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/box_handle.h"
#include "puzzle/keyboard_handle.h"
#include "puzzle/level_keys.h"
#include "shell/main_manager.h"
#include "ui/panel_game_setting.h"
#include "ui/panel_main.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"
#include "wallet/data_manager.h"

using ui_test::ActiveItems;
using ui_test::kMain;
using ui_test::UiGame;

namespace {

const std::string kMark = "Main/Canvas/KeyboardCursor";
// An empty place on the screen, above the heap and below the level's caption.
const glm::vec2 kBlank{540.0f, 1800.0f};

class KeyboardPlay : public ::testing::Test {
protected:
    void SetUp() override {
        game_.ToHall();
        game_.StartRun();
        ASSERT_NE(UIManager::Instance().GetPanel<PanelMain>(), nullptr);
    }
    // A key pressed in one frame and let go in the next.
    void Press(const std::string& key) {
        game_->Key(key, GameSession::Phase::Down);
        game_->Step(1);
        game_->Key(key, GameSession::Phase::Up);
        game_->Step(1);
    }
    BoxData3DPtr Cursor() const { return MainManager::Instance().Kbh->CursorItem(); }
    std::string Focus() const {
        const engine::SceneObject* o = engine::engine().eventSystem().keyboardFocus();
        return o ? o->path() : "";
    }
    void PointerPress(glm::vec2 at) {
        game_->Pointer(at, GameSession::Phase::Down);
        game_->Step(1);
        game_->Pointer(at, GameSession::Phase::Up);
        game_->Step(1);
    }

    UiGame game_;
};

TEST_F(KeyboardPlay, AKeyShowsTheCursorAndReturnTakesItsItemAsATapWould) {
    EXPECT_EQ(Cursor(), nullptr) << "no cursor before a key";
    EXPECT_EQ(GameStateReport(game_->engine())["cursor"], nullptr);
    Press("Return");
    const BoxData3DPtr first = Cursor();
    ASSERT_NE(first, nullptr) << "the first key only shows the cursor";
    EXPECT_EQ(ActiveItems(), 18);
    EXPECT_EQ(GameStateReport(game_->engine())["cursor"], first->tran->gameObject()->path());

    // The ring lies over the item where the camera shows it, larger than the item.
    const engine::SceneObject* mark = game_->engine().world().Find(kMark);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->activeInHierarchy());
    const engine::Rect ring = static_cast<const engine::RectTransform*>(mark->transform())->screenRect();
    const glm::vec3 at = engine::Camera::main()->WorldToScreenPoint(first->tran->position());
    EXPECT_NEAR(ring.center().x, at.x, 1.0f);
    EXPECT_NEAR(ring.center().y, at.y, 1.0f);
    EXPECT_GT(ring.size.x, 60.0f);

    Press("Return");
    EXPECT_FALSE(first->activity) << "taken";
    EXPECT_TRUE(first->flying);
    const BoxData3DPtr next = Cursor();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first) << "the cursor goes on to a free item";
    EXPECT_TRUE(next->activity && next->CoveredNum <= 0);

    // The tap's lock holds for the keyboard too.
    Press("Space");
    EXPECT_EQ(ActiveItems(), 17);
    EXPECT_EQ(Cursor(), next);
    game_->Seconds(BoxHandle::kTapLock);
    Press("Space");
    EXPECT_EQ(ActiveItems(), 16);
    game_->Seconds(BoxHandle::kFlightSeconds + 0.05);

    // The pointer puts the cursor away; a key brings it back where it was.
    const BoxData3DPtr before = Cursor();
    PointerPress(kBlank);
    EXPECT_EQ(Cursor(), nullptr);
    EXPECT_FALSE(mark->activeInHierarchy());
    Press("Return");
    EXPECT_EQ(ActiveItems(), 16) << "a key after the pointer only shows the cursor";
    EXPECT_EQ(Cursor(), before);
}

TEST_F(KeyboardPlay, TabTakesTheKeyboardToTheButtonsAndTheArrowsBringItBack) {
    Press("Down");
    ASSERT_NE(Cursor(), nullptr);
    Press("Tab");
    EXPECT_EQ(Cursor(), nullptr);
    EXPECT_EQ(Focus(), kMain + "panel/backBtn") << "the top left button first";
    game_->Key("Return", GameSession::Phase::Down);
    game_->Step(1);
    EXPECT_EQ(Cursor(), nullptr) << "the focused button has the key, not the heap";
    game_->Key("Return", GameSession::Phase::Up);
    game_->Step(1);
    ASSERT_NE(UIManager::Instance().GetPanel<PanelGameSetting>(), nullptr)
        << "the focused button was pressed";
    EXPECT_EQ(ActiveItems(), 18);

    // The settings cover the heap and the skills: the keys of the level do nothing.
    EXPECT_EQ(Focus(), "");
    for (const char* key : {"Down", "Return", "3"}) {
        Press(key);
        EXPECT_EQ(Cursor(), nullptr) << key;
    }
    EXPECT_FALSE(game_.Active(kMain + "Tip3"));
    EXPECT_EQ(ActiveItems(), 18);

    Press("Tab");
    EXPECT_EQ(Focus(), "Main/Canvas/Normal/PanelGameSetting/Panel/middleBG/btnClose");
    Press("Return");
    EXPECT_EQ(UIManager::Instance().GetPanel<PanelGameSetting>(), nullptr);
    Press("Up");
    EXPECT_NE(Cursor(), nullptr);
    EXPECT_EQ(Focus(), "");
    Press("Tab");
    Press("Left");
    EXPECT_EQ(Focus(), "") << "an arrow takes the keyboard back from the buttons";
    EXPECT_NE(Cursor(), nullptr);
}

TEST_F(KeyboardPlay, DigitKeysPressTheSkillsButtonsWithTheirAdverts) {
    // Empty counters: each key opens its button's refill popup, as a click would.
    for (const auto& [key, tip] : {std::pair{"1", "Tip1"}, std::pair{"2", "Tip2"}, std::pair{"3", "Tip3"}}) {
        Press(key);
        EXPECT_TRUE(game_.Active(kMain + tip)) << key;
        game_.Click(kMain + tip + "/Close1");
        EXPECT_FALSE(game_.Active(kMain + tip)) << key;
    }

    // The popup's video by the keyboard, then the skill, then nothing once it is spent.
    Press("3");
    Press("Tab");
    Press("Tab");
    ASSERT_EQ(Focus(), kMain + "Tip3/Get");
    Press("Return");
    game_->Seconds(0.25);
    ASSERT_EQ(DataManager::Instance().GetParameter2(), 1);
    EXPECT_FALSE(game_.Active(kMain + "Tip3"));
    Press("3");
    EXPECT_EQ(DataManager::Instance().GetParameter2(), 0) << "shuffled";
    EXPECT_EQ(engine::settings().GetInt(level_keys::kUserTips3), 1);
    EXPECT_FALSE(game_.Interactable(kMain + "BtnDisrupt"));
    Press("3");
    EXPECT_FALSE(game_.Active(kMain + "Tip3")) << "a greyed button is not pressed";

    // Clear takes what the bar holds, with its kind from the heap.
    Press("Return");
    Press("Return");
    game_->Seconds(BoxHandle::kFlightSeconds + 0.05);
    ASSERT_EQ(ActiveItems(), 17);
    Press("4");
    game_->Seconds(2.0);
    EXPECT_EQ(ActiveItems(), 15) << "the two of its kind left in the heap went with it";
    const nlohmann::json report = GameStateReport(game_->engine());
    for (const auto& slot : report["bar"])
        EXPECT_EQ(slot, "nont");
}

TEST_F(KeyboardPlay, ARestartedLevelStartsTheCursorAfresh) {
    Press("Down");
    const BoxData3DPtr first = Cursor();
    ASSERT_NE(first, nullptr);
    Press("Left");
    Press("Left");
    ASSERT_NE(Cursor(), first) << "moved off the first";

    Press("Tab");
    Press("Tab");
    ASSERT_EQ(Focus(), kMain + "panel/BtnRestart");
    Press("Return");
    Press("Down");
    ASSERT_NE(Cursor(), nullptr);
    EXPECT_EQ(Cursor(),
              (*MainManager::Instance()
                    .BH->m_listBox)[static_cast<std::size_t>(heap_cursor::First(KeyboardHandle::Spots()))]);
}

} // namespace
