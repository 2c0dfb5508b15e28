// The feedback form: what a submission keeps, the thanks, a failure, close, the focused field.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/log.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "support/files.h"
#include "ui/feedback_box.h"
#include "ui/panel_feedback.h"
#include "ui/ui_game.h"
#include "ui/ui_manager.h"

using ui_test::kHall;
using ui_test::kNormal;
using ui_test::UiGame;

namespace {

using testing_support::FileNames;
using testing_support::ReadJson;

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
// Ends in a slash so that a field or button name can be appended directly.
const std::string kForm = kNormal + "PanelFeedback/window/";

// Opens the form the way a player does, from the hall through the settings, so both of those
// panels lie under it in each test. A fatal failure in SetUp keeps the test body from running.
class Feedback : public ::testing::Test {
protected:
    void SetUp() override {
        game_.ToHall();
        game_.Click(kHall + "panel/Setting");
        game_.Click(kNormal + "PanelGameSetting/Panel/middleBG/btnFeedback");
        ASSERT_NE(UIManager::Instance().GetPanel<PanelFeedback>(), nullptr);
    }
    // Gives a field the keyboard and types into it, as a player would.
    void Type(const std::string& field, const std::string& text) {
        // The click has to come first, because typed text goes to the field that has the keyboard.
        // The event is only queued, and the step afterwards delivers it.
        game_.Click(kForm + field);
        game_->engine().input().Queue(engine::InputEvent::Typed(text));
        game_->Step(1);
    }
    // Returns a marker text with the field's name when the object or its component is missing, so
    // a comparison fails with a readable message instead of a null access.
    std::string Typed(const std::string& field) {
        engine::SceneObject* o = game_->engine().world().Find(kForm + field);
        auto* f = o ? o->GetComponent<engine::InputField>() : nullptr;
        return f ? f->text() : "<no field " + field + ">";
    }
    fs::path Folder() const { return engine::engine().config().dataDir / feedback_box::kFolder; }
    void Submit() {
        game_.Click(kForm + "btnSubmit");
        game_->Step(1); // the toast shows on the next frame
    }

    UiGame game_;
};

TEST_F(Feedback, ASubmissionIsKeptWithItsFieldsBeforeTheThanks) {
    Type("title", "第二关卡住了");
    Type("description", "点了三次 nothing happened");
    Submit();
    EXPECT_TRUE(game_.LogHas(std::string("toast: 提交成功")));
    // Only the form closes; the panels it was opened from stay as they were.
    EXPECT_EQ(UIManager::Instance().OpenPanelNames(), (Names{"PanelHall", "PanelGameSetting"}));

    ASSERT_EQ(FileNames(Folder()), Names{"000001.json"}) << "one file, no temporary left behind";
    const nlohmann::json j = ReadJson(Folder() / "000001.json");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["title"], "第二关卡住了");
    EXPECT_EQ(j["description"], "点了三次 nothing happened");
    EXPECT_EQ(j["version"], feedback_box::GameVersion());
    // The comparison above would accept whatever text GameVersion returns, so the three dotted
    // numbers are checked on their own.
    EXPECT_TRUE(std::regex_match(j["version"].get<std::string>(), std::regex(R"(\d+\.\d+\.\d+)")));
    // Only the shape is checked, since the moment of the run varies: date, time and a signed
    // four-digit offset such as +0800.
    EXPECT_TRUE(std::regex_match(j["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4})")))
        << j["time"];
}

TEST_F(Feedback, AnEmptyFormStillThanksAndKeepsNothing) {
    // Three blanks count as an empty title, so this form has nothing worth keeping.
    Type("title", "   ");
    Submit();
    EXPECT_TRUE(game_.LogHas(std::string("toast: 提交成功")));
    EXPECT_EQ(UIManager::Instance().GetPanel<PanelFeedback>(), nullptr);
    EXPECT_TRUE(FileNames(Folder()).empty());
}

TEST_F(Feedback, AFormThatCannotBeKeptSaysSoAndKeepsWhatWasTyped) {
    // A plain file now occupies the folder's path, so nothing can be created beneath it. The
    // temporary stream closes at the end of this statement, so the file is in place before the
    // submission.
    std::ofstream(Folder()) << "a file where the folder should be";
    Type("description", "别丢了这段话");
    Submit();
    EXPECT_TRUE(game_.LogHas(std::string("toast: 提交失败：意见没能保存，请稍后再试")));
    EXPECT_FALSE(game_.LogHas(std::string("toast: 提交成功")));
    // The form must stay open with its text, so the player can submit again without retyping.
    ASSERT_NE(UIManager::Instance().GetPanel<PanelFeedback>(), nullptr);
    EXPECT_EQ(Typed("description"), "别丢了这段话");
}

TEST_F(Feedback, CloseLeavesTheSettingsOpenAndKeepsNothing) {
    Type("title", "算了");
    game_.Click(kForm + "btnClose");
    EXPECT_EQ(UIManager::Instance().OpenPanelNames(), (Names{"PanelHall", "PanelGameSetting"}));
    EXPECT_TRUE(FileNames(Folder()).empty());
}

TEST_F(Feedback, TheFieldWithTheKeyboardShowsItByItsFrame) {
    // Looks the frame up again on each call and returns a copy of its colour, so plain keeps the
    // first value while the panel recolours the frame.
    auto frame = [&](const std::string& field) {
        return game_->engine().world().Find(kForm + field)->GetComponent<engine::Image>()->color;
    };
    const glm::vec4 plain = frame("title");
    // If the two colours were equal, the comparisons below could not tell a focused field from an
    // unfocused one.
    ASSERT_NE(plain, PanelFeedback::kFocusFrame);
    game_.Click(kForm + "title");
    game_->Step(1);
    EXPECT_EQ(frame("title"), PanelFeedback::kFocusFrame);
    EXPECT_EQ(frame("description"), plain);
    // Moving the keyboard must also restore the first field's frame, so both fields are checked
    // after the move.
    game_.Click(kForm + "description");
    game_->Step(1);
    EXPECT_EQ(frame("title"), plain);
    EXPECT_EQ(frame("description"), PanelFeedback::kFocusFrame);
}

} // namespace
