// The --control line protocol, answered by a booted game.
#include <gtest/gtest.h>

#include <sstream>

#include "app/control.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {

nlohmann::json Ask(ControlServer& server, const std::string& line) {
    bool quit = false;
    return server.Handle(line, quit);
}

} // namespace

TEST(Control, StepsTheGameAndReadsSettingsTreeAndLog) {
    GameHarness game(GameHarness::Options{.devKeys = true});
    ControlServer server(game.session());
    const auto frame = game->engine().time().frameCount;
    EXPECT_EQ(Ask(server, R"({"cmd":"step","frames":3})")["frame"], frame + 3);
    EXPECT_EQ(Ask(server, R"({"cmd":"seconds","s":0.5})")["frame"], frame + 3 + 32);

    EXPECT_EQ(Ask(server, R"({"cmd":"key","key":"Q","phase":"down"})"), (nlohmann::json{{"ok", true}}));
    Ask(server, R"({"cmd":"step"})");
    EXPECT_EQ(Ask(server, R"({"cmd":"prefs"})")["prefs"]["MyMoney"], 10);

    const nlohmann::json tree = Ask(server, R"({"cmd":"tree","path":"Main/Canvas/Normal"})")["tree"];
    EXPECT_EQ(tree["name"], "Normal");
    ASSERT_FALSE(tree["children"].empty());
    EXPECT_EQ(tree["children"][0]["name"], "PanelLoad");
    EXPECT_TRUE(tree["children"][0].contains("screenRect"));

    engine::log().Info("hello from the test");
    const nlohmann::json log = Ask(server, R"({"cmd":"log","since":0})");
    ASSERT_FALSE(log["log"].empty());
    EXPECT_EQ(log["log"].back()["text"], "hello from the test");
    EXPECT_EQ(log["next"], engine::log().Count());
    EXPECT_TRUE(
        Ask(server, R"({"cmd":"log","since":)" + std::to_string(engine::log().Count()) + "}")["log"].empty());
}

TEST(Control, ABadLineGetsAnErrorAndTheGameGoesOn) {
    GameHarness game;
    ControlServer server(game.session());
    for (const char* line :
         {"garbage", "[1,2]", R"({"cmd":"fly"})", R"({"frames":1})", R"({"cmd":"step","frames":-1})",
          R"({"cmd":"step","frames":1.5})", R"({"cmd":"key","key":"Q","phase":"sideways"})",
          R"({"cmd":"pointer","x":"a","y":1,"phase":"down"})", R"({"cmd":"click","path":"Main/Nothing"})",
          R"({"cmd":"tree","path":"Nope"})", R"({"cmd":"seconds","s":-1})", R"({"cmd":"text"})",
          R"({"cmd":"text","text":"no field has the keyboard"})"}) {
        const nlohmann::json answer = Ask(server, line);
        EXPECT_TRUE(answer.contains("error")) << line;
    }
    EXPECT_TRUE(Ask(server, R"({"cmd":"step"})")["ok"]);
}

TEST(Control, AHeadlessGameHasNoScreenshotToTake) {
    GameHarness game;
    ControlServer server(game.session());
    Ask(server, R"({"cmd":"step"})");
    const nlohmann::json answer = Ask(server, R"({"cmd":"screenshot","file":"out.png"})");
    ASSERT_TRUE(answer.contains("error"));
    EXPECT_NE(answer["error"].get<std::string>().find("no window"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("out.png"));
    EXPECT_TRUE(Ask(server, R"({"cmd":"screenshot"})").contains("error"));
}

TEST(Control, ServeAnswersEachLineAndStopsAtQuit) {
    GameHarness game;
    ControlServer server(game.session());
    std::istringstream in(
        "{\"cmd\":\"step\",\"frames\":2}\n\nnot json\n{\"cmd\":\"quit\"}\n{\"cmd\":\"step\"}\n");
    std::ostringstream out;
    server.Serve(in, out);
    std::istringstream lines(out.str());
    std::vector<nlohmann::json> answers;
    for (std::string l; std::getline(lines, l);)
        answers.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(answers.size(), 3u); // the blank line is skipped, nothing after quit runs
    EXPECT_TRUE(answers[0]["ok"]);
    EXPECT_TRUE(answers[1].contains("error"));
    EXPECT_TRUE(answers[2]["ok"]);
}

TEST(Control, ClickPressesAtTheCentreOfAUiObject) {
    GameHarness game;
    ControlServer server(game.session());
    engine::World& w = engine::world();
    engine::SceneObject* tips = w.Find("Main/Canvas/Tips");
    ASSERT_NE(tips, nullptr);
    engine::SceneObject* button = w.CreateObject("Probe", tips);
    auto* rect = static_cast<engine::RectTransform*>(button->transform());
    rect->anchoredPosition = glm::vec2(300, -500);
    rect->sizeDelta = glm::vec2(200, 120);
    button->AddComponent<engine::Image>();
    int clicks = 0;
    button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(Ask(server, R"({"cmd":"click","path":"Main/Canvas/Tips/Probe"})")["ok"]);
    EXPECT_EQ(clicks, 1);
    // A press elsewhere is no click.
    Ask(server, R"({"cmd":"pointer","x":5,"y":5,"phase":"down"})");
    Ask(server, R"({"cmd":"step"})");
    Ask(server, R"({"cmd":"pointer","x":5,"y":5,"phase":"up"})");
    Ask(server, R"({"cmd":"step"})");
    EXPECT_EQ(clicks, 1);
}

TEST(Control, TextTypesIntoTheFieldThatHasTheKeyboard) {
    GameHarness game;
    ControlServer server(game.session());
    engine::SceneObject* box =
        engine::world().CreateObject("Field", engine::world().Find("Main/Canvas/Tips"));
    static_cast<engine::RectTransform*>(box->transform())->sizeDelta = glm::vec2(400, 100);
    box->AddComponent<engine::Image>();
    auto* field = box->AddComponent<engine::InputField>();
    Ask(server, R"({"cmd":"click","path":"Main/Canvas/Tips/Field"})");
    EXPECT_EQ(Ask(server, R"({"cmd":"text","text":"你好 ok"})"), (nlohmann::json{{"ok", true}}));
    EXPECT_EQ(field->text(), "") << "typed text arrives with the next frame";
    Ask(server, R"({"cmd":"step"})");
    EXPECT_EQ(field->text(), "你好 ok");
    Ask(server, R"({"cmd":"key","key":"Backspace"})");
    Ask(server, R"({"cmd":"key","key":"Return"})");
    Ask(server, R"({"cmd":"step"})");
    EXPECT_EQ(field->text(), "你好 o");
    EXPECT_TRUE(Ask(server, R"({"cmd":"text","text":"x"})").contains("error")) << "Return let the field go";
}
