// The --control line protocol, answered by a booted game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/ask.h"
#include "app/control.h"
#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "support/game_harness.h"

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

// Serves `input` as a client's lines, answering on `out`.
void Serve(ControlServer& server, const std::string& input, std::ostream& out) {
    // The server reads from a file descriptor, not from a stream, so the input goes through a
    // file. Its end is the end of the session when no quit comes before.
    TempDir dir;
    const std::filesystem::path file = dir.path() / "in.txt";
    // The unnamed stream is closed at the end of this statement, so all the bytes are in the file
    // before it is opened for reading. Binary mode keeps them unchanged.
    std::ofstream(file, std::ios::binary) << input;
    const int fd = ::open(file.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    server.Serve(fd, out);
    ::close(fd);
}

// The answers to `input`, one a line.
std::vector<nlohmann::json> Serve(ControlServer& server, const std::string& input) {
    std::ostringstream out;
    Serve(server, input, out);
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out.str());
    // parse throws on text that is not JSON, so a stray or broken output line fails the test
    // instead of being skipped.
    for (std::string l; std::getline(lines, l);)
        answers.push_back(nlohmann::json::parse(l));
    return answers;
}

// Holds what is written until a flush, and counts the answers that were written while an
// earlier one still waited there.
class HoldingBuffer : public std::streambuf {
public:
    // late stays 0 only if a flush comes between the end of one answer and the first character of
    // the next.
    std::string flushed, held;
    int late = 0;

protected:
    // No put area is ever set, so each character written to the stream comes through here. If
    // "a\n" is still held when "b" arrives, late goes up by one. It does not rise again for the
    // rest of that line, since the last held character is then no longer a newline.
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return c;
        if (!held.empty() && held.back() == '\n') ++late;
        held += static_cast<char>(c);
        return c;
    }
    // Called when the stream is flushed. What was held counts as delivered from then on.
    int sync() override {
        flushed += held;
        held.clear();
        return 0;
    }
};

// A reader that has gone away: nothing can be written.
class ClosedBuffer : public std::streambuf {
protected:
    // Returning eof here, and -1 from sync, makes the ostream set its badbit, which is how the
    // server can notice that an answer was not written.
    int_type overflow(int_type) override { return traits_type::eof(); }
    int sync() override { return -1; }
};

} // namespace

TEST(Control, StepsTheGameAndReadsSettingsTreeAndLog) {
    // The Q key pressed below adds money only as a developer key, so those are switched on.
    GameHarness game(GameHarness::Options{.devKeys = true});
    ControlServer server(game.session());
    const auto frame = game->engine().time().frameCount;
    EXPECT_EQ(Ask(server, R"({"cmd":"step","frames":3})")["frame"], frame + 3);
    // Half a second comes to 32 frames, which is 1/64 s a frame at the harness's default step.
    EXPECT_EQ(Ask(server, R"({"cmd":"seconds","s":0.5})")["frame"], frame + 3 + 32);

    // The key command only hands the press over. The game acts on it in the next frame, so the
    // step must come before the settings are read.
    EXPECT_EQ(Ask(server, R"({"cmd":"key","key":"Q","phase":"down"})"), (nlohmann::json{{"ok", true}}));
    Ask(server, R"({"cmd":"step"})");
    EXPECT_EQ(Ask(server, R"({"cmd":"prefs"})")["prefs"]["MyMoney"], 10);

    const nlohmann::json tree = Ask(server, R"({"cmd":"tree","path":"Main/Canvas/Normal"})")["tree"];
    EXPECT_EQ(tree["name"], "Normal");
    ASSERT_FALSE(tree["children"].empty());
    EXPECT_EQ(tree["children"][0]["name"], "PanelLoad");
    EXPECT_TRUE(tree["children"][0].contains("screenRect"));
    EXPECT_FALSE(tree.contains("text")) << "only labels say a text";
    const nlohmann::json& load = tree["children"][0]["children"];
    // Looks the label up by name, so the test does not depend on its place among the panel's
    // children.
    const auto subtitle = std::find_if(load.begin(), load.end(),
                                       [](const nlohmann::json& c) { return c["name"] == "Subtitle"; });
    ASSERT_NE(subtitle, load.end());
    EXPECT_EQ((*subtitle)["text"], "点击没有被压住的物品，三个相同的就会消除");

    engine::log().Info("hello from the test");
    const nlohmann::json log = Ask(server, R"({"cmd":"log","since":0})");
    ASSERT_FALSE(log["log"].empty());
    EXPECT_EQ(log["log"].back()["text"], "hello from the test");
    // "next" is the value to send as "since" to get only newer entries. Asked from there at once,
    // the log comes back empty, as checked below.
    EXPECT_EQ(log["next"], engine::log().Count());
    EXPECT_TRUE(
        Ask(server, R"({"cmd":"log","since":)" + std::to_string(engine::log().Count()) + "}")["log"].empty());
}

TEST(Control, ABadLineGetsAnErrorAndTheGameGoesOn) {
    GameHarness game;
    ControlServer server(game.session());
    // The lines go from text that is no JSON object, through unknown commands and wrong field
    // values, to requests that are well formed but cannot be met, such as a path that leads
    // nowhere. Each must be answered with an error, not with an exception that would leave Handle.
    for (const char* line :
         {"garbage", "[1,2]", R"({"cmd":"fly"})", R"({"frames":1})", R"({"cmd":"step","frames":-1})",
          R"({"cmd":"step","frames":1.5})", R"({"cmd":"key","key":"Q","phase":"sideways"})",
          R"({"cmd":"pointer","x":"a","y":1,"phase":"down"})", R"({"cmd":"click","path":"Main/Nothing"})",
          R"({"cmd":"tree","path":"Nope"})", R"({"cmd":"seconds","s":-1})", R"({"cmd":"text"})",
          R"({"cmd":"text","text":"no field has the keyboard"})"}) {
        const nlohmann::json answer = Ask(server, line);
        EXPECT_TRUE(answer.contains("error")) << line;
    }
    // The same server still runs a frame after all the refused lines.
    EXPECT_TRUE(Ask(server, R"({"cmd":"step"})")["ok"]);
}

TEST(Control, ABadLineIsToldWhatIsWrongWithIt) {
    GameHarness game;
    ControlServer server(game.session());
    using namespace std::string_literals;
    struct Case {
        // A std::string and not a char pointer, because some lines hold a NUL byte. Their literals
        // carry the s suffix, which keeps the bytes after the NUL; a pointer would end the line
        // there.
        std::string line;
        const char* wanted; // the start of the error
    };
    // Columns in the parser's messages count from 1, the NUL's place from 0. {"cmd":"step"} is 14
    // characters long, so after a space the second object starts at column 16. {"cmd":"state"} is
    // 15 long, so the NUL right after it is at byte 15.
    for (const Case& c : std::vector<Case>{
             {"garbage", "not JSON: parse error at line 1, column 1: "},
             {R"({"cmd":"step",)", "not JSON: parse error at line 1, column 15: "},
             {R"({"cmd":"step"} {"cmd":"quit"})", "not JSON: parse error at line 1, column 16: "},
             {R"({"cmd":"seconds","s":1e400})", "not JSON: number overflow parsing '1e400'"},
             {"[1,2]", "not a JSON object but an array: "},
             {R"("step")", "not a JSON object but a string: "},
             {"3", "not a JSON object but a number: "},
             {"null", "not a JSON object but null: "},
             {R"({"frames":1})", "missing \"cmd\": "},
             {R"({"cmd":7})", "\"cmd\" must be a string naming a command, not a number"},
             {R"({"cmd":["step"]})", "\"cmd\" must be a string naming a command, not an array"},
             {R"({"cmd":"fly"})", "unknown command \"fly\" (commands: step, seconds, key, "},
             {"{\"cmd\":\"state\"}\0{\"cmd\":\"quit\"}"s, "the line holds a NUL byte (at byte 15)"},
             {"\0"s, "the line holds a NUL byte (at byte 0)"},
             {"{\"cmd\":\"key\",\"key\":\"Q\0\"}"s, "the line holds a NUL byte (at byte 21)"},
         }) {
        // Handle is called directly here, since Ask drops the quit flag. Two of the lines have a
        // quit command behind other text, and a refused line must not end the session.
        bool quit = false;
        const nlohmann::json answer = server.Handle(c.line, quit);
        ASSERT_TRUE(answer.contains("error")) << c.line << " -> " << answer;
        // rfind with position 0 can match only at the very start, so this asks whether the error
        // begins with the wanted text. The rest of the message is left open.
        EXPECT_EQ(answer["error"].get<std::string>().rfind(c.wanted, 0), 0u) << c.line << " -> " << answer;
        EXPECT_FALSE(quit) << c.line;
    }
}

TEST(Control, AKeyIsNamedAsTheGameNamesIt) {
    GameHarness game;
    ControlServer server(game.session());
    struct Case {
        const char* key;
        const char* error;
    };
    // A name that differs from a known one only in its letters' case gets that one as a
    // suggestion. For the others no such name exists, so the error lists the keys instead.
    for (const Case& c : std::vector<Case>{
             {"q", "unknown key \"q\": did you mean \"Q\"?"},
             {"escape", "unknown key \"escape\": did you mean \"Escape\"?"},
             {"LEFTSHIFT", "unknown key \"LEFTSHIFT\": did you mean \"LeftShift\"?"},
             {"f5", "unknown key \"f5\": did you mean \"F5\"?"},
             {"Enter",
              "unknown key \"Enter\" (keys: \"A\" to \"Z\", \"0\" to \"9\", \"F1\" to \"F12\", \"Escape\", "},
             {"F13", "unknown key \"F13\" ("},
             {"QQ", "unknown key \"QQ\" ("},
         }) {
        // The phase is left out, which the command allows, so the key's name is the only thing
        // wrong with the line.
        const std::string line = std::string(R"({"cmd":"key","key":")") + c.key + R"("})";
        const nlohmann::json answer = Ask(server, line);
        ASSERT_TRUE(answer.contains("error")) << line << " -> " << answer;
        EXPECT_EQ(answer["error"].get<std::string>().rfind(c.error, 0), 0u) << line << " -> " << answer;
    }
    // Every name a back end gives is taken.
    for (const engine::KeyCode& key : engine::KeyNames())
        EXPECT_EQ(Ask(server, R"({"cmd":"key","phase":"up","key":")" + key + R"("})"),
                  (nlohmann::json{{"ok", true}}))
            << key;
}

TEST(Control, AHeadlessGameHasNoScreenshotToTake) {
    GameHarness game;
    ControlServer server(game.session());
    Ask(server, R"({"cmd":"step"})");
    const nlohmann::json answer = Ask(server, R"({"cmd":"screenshot","file":"out.png"})");
    ASSERT_TRUE(answer.contains("error"));
    EXPECT_NE(answer["error"].get<std::string>().find("no window"), std::string::npos);
    // A refused screenshot must not leave a file behind either.
    EXPECT_FALSE(std::filesystem::exists("out.png"));
    EXPECT_TRUE(Ask(server, R"({"cmd":"screenshot"})").contains("error"));
}

TEST(Control, ServeAnswersEachLineAndStopsAtQuit) {
    GameHarness game;
    ControlServer server(game.session());
    // Six lines go in: a step, an empty line, one of blanks with a carriage return, text that is
    // no JSON, quit, and a step that must not run. A blank line gets an answer too, so a client
    // can match answers to lines by counting them.
    const std::vector<nlohmann::json> answers =
        Serve(server,
              "{\"cmd\":\"step\",\"frames\":2}\n\n \t\r\nnot json\n{\"cmd\":\"quit\"}\n{\"cmd\":\"step\"}\n");
    const nlohmann::json empty = {{"error", "empty line"}};
    ASSERT_EQ(answers.size(), 5u); // nothing after quit runs
    EXPECT_TRUE(answers[0]["ok"]);
    EXPECT_EQ(answers[1], empty);
    EXPECT_EQ(answers[2], empty);
    EXPECT_TRUE(answers[3].contains("error"));
    EXPECT_TRUE(answers[4]["ok"]);
}

TEST(Control, CountsAreWholeNumbersAndTimesFiniteSecondsFromZero) {
    GameHarness game;
    ControlServer server(game.session());
    struct Case {
        const char* line;
        const char* wanted; // in the error, after the field's name
    };
    // These are the beginnings of the errors, shared by the cases below. Each names the field
    // first, so a client can tell which value was refused.
    const char* whole = "\"frames\" must be a whole number from 0";
    const char* seconds = "\"s\" must be a finite number of seconds from 0";
    const char* index = "\"since\" must be a whole number from 0";
    // Values of another JSON type are refused and not converted: "3", null and true are no counts.
    // A missing "s" has a message of its own, while a step without "frames" runs one frame.
    for (const Case& c : std::vector<Case>{{R"({"cmd":"step","frames":-1})", whole},
                                           {R"({"cmd":"step","frames":1.5})", whole},
                                           {R"({"cmd":"step","frames":"3"})", whole},
                                           {R"({"cmd":"step","frames":null})", whole},
                                           {R"({"cmd":"step","frames":1e300})", whole},
                                           {R"({"cmd":"seconds","s":-0.5})", seconds},
                                           {R"({"cmd":"seconds","s":"1"})", seconds},
                                           {R"({"cmd":"seconds","s":1e300})", seconds},
                                           {R"({"cmd":"seconds"})", "\"s\" must give the seconds"},
                                           {R"({"cmd":"log","since":-1})", index},
                                           {R"({"cmd":"log","since":0.5})", index},
                                           {R"({"cmd":"log","since":true})", index}}) {
        const nlohmann::json answer = Ask(server, c.line);
        ASSERT_TRUE(answer.contains("error")) << c.line;
        EXPECT_EQ(answer["error"].get<std::string>().rfind(c.wanted, 0), 0u) << c.line << " -> " << answer;
    }
    const auto frame = game->engine().time().frameCount;
    // Zero is a valid count: no frame runs, and the answer gives the current frame and time.
    EXPECT_EQ(Ask(server, R"({"cmd":"step","frames":0})"),
              (nlohmann::json{{"ok", true}, {"frame", frame}, {"time", game->engine().time().time}}));
    EXPECT_EQ(Ask(server, R"({"cmd":"seconds","s":0})")["frame"], frame);
    // What counts is the value and not how it is written, so 2.0 passes as a whole number where
    // 1.5 does not.
    EXPECT_EQ(Ask(server, R"({"cmd":"step","frames":2.0})")["frame"], frame + 2);
    // A "since" far past the end is no error, though the same 1e300 is refused as a number of
    // frames. There is just nothing newer to list.
    EXPECT_TRUE(Ask(server, R"({"cmd":"log","since":1e300})")["log"].empty());
}

TEST(Control, EachAnswerIsFlushedAsItIsWritten) {
    GameHarness game;
    ControlServer server(game.session());
    HoldingBuffer buffer;
    std::ostream out(&buffer);
    // An answered step, an answered query and an error, since a refused line needs its flush as
    // much as the others. Without it, a client waiting for the answer before sending its next line
    // would wait forever.
    Serve(server, "{\"cmd\":\"step\"}\n{\"cmd\":\"prefs\"}\nnot json\n", out);
    EXPECT_EQ(buffer.late, 0);
    // Covers the last answer, which late cannot: no later character arrives to show that it was
    // still waiting.
    EXPECT_EQ(buffer.held, "");
    EXPECT_EQ(std::count(buffer.flushed.begin(), buffer.flushed.end(), '\n'), 3);
}

TEST(Control, AnAnswerThatCannotBeWrittenEndsTheSession) {
    GameHarness game;
    ControlServer server(game.session());
    ClosedBuffer buffer;
    std::ostream out(&buffer);
    const auto frame = game->engine().time().frameCount;
    Serve(server, "{\"cmd\":\"step\"}\n{\"cmd\":\"step\"}\n{\"cmd\":\"step\"}\n", out);
    // The first step runs before its answer is found unwritable. The two lines after it are never
    // carried out, so the frame count rises by one and not by three.
    EXPECT_EQ(game->engine().time().frameCount, frame + 1);
}

TEST(Control, AnOverlongLineIsRefusedAndTheNextOneServed) {
    GameHarness game;
    ControlServer server(game.session());
    const std::string step = R"({"cmd":"step"})";
    // Exactly kMaxLine bytes without the newline. JSON allows blanks after the object, so the
    // padded line is still a valid step.
    const std::string longest = step + std::string(ControlServer::kMaxLine - step.size(), ' ');
    const auto frame = game->engine().time().frameCount;
    // In order: a line of just the allowed length, one a byte longer, a short step, and one two
    // bytes too long that ends with the input instead of a newline.
    const std::vector<nlohmann::json> answers =
        Serve(server, longest + "\n" + longest + " \n" + step + "\n" + longest + "  ");
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0]["frame"], frame + 1);
    EXPECT_EQ(answers[1], (nlohmann::json{{"error", "line longer than 1048576 bytes"}}));
    // Only one frame further than the first answer: the overlong line was dropped whole, and
    // neither its beginning nor its remainder ran as a command.
    EXPECT_EQ(answers[2]["frame"], frame + 2);
    EXPECT_EQ(answers[3], answers[1]) << "a last line without its newline";
}

TEST(Control, ClickPressesAtTheCentreOfAUiObject) {
    GameHarness game;
    ControlServer server(game.session());
    engine::World& w = engine::world();
    engine::SceneObject* tips = w.Find("Main/Canvas/Tips");
    ASSERT_NE(tips, nullptr);
    engine::SceneObject* button = w.CreateObject("Probe", tips);
    // The cast is unchecked and relies on objects made under the canvas having a RectTransform.
    auto* rect = static_cast<engine::RectTransform*>(button->transform());
    rect->anchoredPosition = glm::vec2(300, -500);
    rect->sizeDelta = glm::vec2(200, 120);
    button->AddComponent<engine::Image>();
    int clicks = 0;
    button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(Ask(server, R"({"cmd":"click","path":"Main/Canvas/Tips/Probe"})")["ok"]);
    // The click is already counted though no step was asked for, because the command runs the
    // frames for the press and the release itself.
    EXPECT_EQ(clicks, 1);
    // A press elsewhere is no click.
    Ask(server, R"({"cmd":"pointer","x":5,"y":5,"phase":"down"})");
    // Unlike click, pointer runs no frames. The step between down and up lets the game see the
    // press and the release in different frames.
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
    // The click gives the field the keyboard. Without it, the text command below would be refused.
    Ask(server, R"({"cmd":"click","path":"Main/Canvas/Tips/Field"})");
    EXPECT_EQ(Ask(server, R"({"cmd":"text","text":"你好 ok"})"), (nlohmann::json{{"ok", true}}));
    EXPECT_EQ(field->text(), "") << "typed text arrives with the next frame";
    Ask(server, R"({"cmd":"step"})");
    EXPECT_EQ(field->text(), "你好 ok");
    // Both keys wait for the same step and are taken in the order sent: Backspace removes the last
    // character, the k, then Return ends the typing. The other way round, Backspace would find no
    // field to act on.
    Ask(server, R"({"cmd":"key","key":"Backspace"})");
    Ask(server, R"({"cmd":"key","key":"Return"})");
    Ask(server, R"({"cmd":"step"})");
    EXPECT_EQ(field->text(), "你好 o");
    EXPECT_TRUE(Ask(server, R"({"cmd":"text","text":"x"})").contains("error")) << "Return let the field go";
}
