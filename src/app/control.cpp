/*
 * Turns lines of JSON into calls on the game session and their outcome into JSON answers. Serve
 * passes each usable line to Handle, which has it parsed and checked in full before it touches the
 * game, then runs the one command it names. Bad lines are answered too, so a client can pair
 * answers with lines by order. Key, text and pointer commands put input in place for a later step,
 * while step, seconds, click and tap run frames themselves and answer with the clock.
 */
#include "app/control.h"

#include <iostream>

#include "app/control_command.h"
#include "app/game_session.h"
#include "app/game_state_report.h"
#include "engine/ui/event_system.h"

namespace {

nlohmann::json Error(const std::string& text) {
    return {{"error", text}};
}

} // namespace

nlohmann::json ControlServer::Handle(const std::string& line, bool& quit) {
    using Name = ControlCommand::Name;
    const std::variant<ControlCommand, std::string> parsed = ParseControlCommand(line);
    if (const auto* error = std::get_if<std::string>(&parsed)) return Error(*error);
    const ControlCommand& c = std::get<ControlCommand>(parsed);
    engine::Engine& eng = session_.engine();
    // Called after the frames have run, so it gives the time at the end of the command. A step cut
    // short by a quit or a signal still answers ok, and the frame number tells how far it got.
    auto clock = [&] {
        return nlohmann::json{{"ok", true}, {"frame", eng.time().frameCount}, {"time", eng.time().time}};
    };

    switch (c.name) {
    case Name::Step:
        session_.Step(c.frames);
        return clock();
    case Name::Seconds:
        session_.Seconds(c.seconds);
        return clock();
    case Name::Key:
        session_.Key(c.text, c.phase);
        return {{"ok", true}};
    case Name::Text:
        // Typed text as a keyboard delivers it, for the field that has the keyboard now.
        if (!eng.eventSystem().focusedField())
            return Error("no text field has the keyboard: click one first");
        eng.input().Queue(engine::InputEvent::Typed(c.text));
        return {{"ok", true}};
    case Name::Pointer:
        session_.Pointer(glm::vec2(static_cast<float>(c.x), static_cast<float>(c.y)), c.phase);
        return {{"ok", true}};
    case Name::Click:
    case Name::Tap: {
        // Both run a frame for the press and one for the release, so the clock in the answer is
        // normally two frames on.
        std::string error;
        const bool ok = c.name == Name::Click ? session_.Click(c.text, &error) : session_.Tap(c.text, &error);
        return ok ? clock() : Error(error);
    }
    case Name::Screenshot: {
        std::string error;
        if (!session_.Screenshot(c.text, &error)) return Error(error);
        nlohmann::json answer = clock();
        answer["file"] = c.text;
        return answer;
    }
    case Name::Prefs:
        return {{"prefs", session_.Prefs()}};
    case Name::State:
        return {{"state", GameStateReport(eng)}};
    case Name::Tree: {
        nlohmann::json tree = session_.Tree(c.text);
        // An empty path gives an array of roots, even an empty one, so null can only mean a path
        // that was not found.
        if (tree.is_null()) return Error("no object at " + c.text);
        return {{"tree", std::move(tree)}};
    }
    case Name::Log:
        return {{"log", session_.Log(c.since)}, {"next", engine::log().Count()}};
    case Name::Quit:
        // Nothing ends here: Serve still writes this answer and then leaves its loop.
        quit = true;
        return {{"ok", true}};
    }
    return Error("unknown command");
}

void ControlServer::Serve(int in, std::ostream& out) {
    ControlLineReader reader(in, kMaxLine);
    std::string line;
    bool quit = false;
    // Once the game has quit (its window closed, say) there is nothing left to drive; a
    // signal stops the session as it stops the game without --control.
    while (!quit && !session_.engine().quitRequested() && !engine::StopRequested()) {
        const ControlLineReader::Got got = reader.Next(line);
        // Neither case has a line to answer, so the session ends without writing.
        if (got == ControlLineReader::Got::End || got == ControlLineReader::Got::Stopped) break;
        nlohmann::json answer;
        if (got == ControlLineReader::Got::TooLong)
            answer = Error("line longer than " + std::to_string(kMaxLine) + " bytes");
        else if (line.find_first_not_of(" \t\r") == std::string::npos)
            answer = Error("empty line");
        else
            try {
                // A command that throws costs an error answer and not the session.
                answer = Handle(line, quit);
            } catch (const std::exception& e) {
                answer = Error(e.what());
            }
        // Names and log text may hold bytes that are not UTF-8. The default handler would throw on
        // them, and this line is outside the try, so they are replaced instead. The -1 keeps the
        // answer on one line.
        out << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // The client waits for the answer; one that cannot be written ends the session.
        out.flush();
        if (!out) break;
    }
}
