#include "app/control.h"

#include <cmath>
#include <iostream>

#include "app/game_session.h"
#include "app/game_state_report.h"
#include "engine/ui/event_system.h"

namespace {

nlohmann::json Error(const std::string& text) {
    return {{"error", text}};
}

bool Number(const nlohmann::json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}

std::string Text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool PhaseOf(const std::string& s, GameSession::Phase& out) {
    if (s == "down")
        out = GameSession::Phase::Down;
    else if (s == "up")
        out = GameSession::Phase::Up;
    else if (s == "held")
        out = GameSession::Phase::Held;
    else
        return false;
    return true;
}

} // namespace

nlohmann::json ControlServer::Handle(const std::string& line, bool& quit) {
    nlohmann::json cmd = nlohmann::json::parse(line, nullptr, false);
    if (cmd.is_discarded() || !cmd.is_object()) return Error("not a JSON object");
    const std::string name = Text(cmd, "cmd");
    engine::Engine& eng = session_.engine();
    auto clock = [&] {
        return nlohmann::json{{"ok", true}, {"frame", eng.time().frameCount}, {"time", eng.time().time}};
    };

    if (name == "step") {
        double frames = 1;
        if (cmd.contains("frames") && (!Number(cmd, "frames", frames) || frames < 0 ||
                                       frames != std::floor(frames) || frames > 10'000'000))
            return Error("\"frames\" must be a whole number from 0");
        session_.Step(static_cast<long long>(frames));
        return clock();
    }
    if (name == "seconds") {
        double s = 0;
        if (!Number(cmd, "s", s) || s < 0 || s > 100'000) return Error("\"s\" must be seconds from 0");
        session_.Seconds(s);
        return clock();
    }
    if (name == "key") {
        const std::string key = Text(cmd, "key");
        GameSession::Phase phase;
        if (key.empty()) return Error("\"key\" must name a key, such as \"Q\"");
        if (!PhaseOf(Text(cmd, "phase").empty() ? "down" : Text(cmd, "phase"), phase))
            return Error("\"phase\" must be \"down\", \"held\" or \"up\"");
        session_.Key(key, phase);
        return {{"ok", true}};
    }
    if (name == "text") {
        // Typed text as a keyboard delivers it, for the field that has the keyboard now.
        const std::string typed = Text(cmd, "text");
        if (typed.empty()) return Error("\"text\" must hold the text to type");
        if (!eng.eventSystem().focusedField())
            return Error("no text field has the keyboard: click one first");
        eng.input().Queue(engine::InputEvent::Typed(typed));
        return {{"ok", true}};
    }
    if (name == "pointer") {
        double x = 0, y = 0;
        GameSession::Phase phase;
        if (!Number(cmd, "x", x) || !Number(cmd, "y", y)) return Error("\"x\" and \"y\" must be numbers");
        const std::string p = Text(cmd, "phase");
        if ((p != "down" && p != "up") || !PhaseOf(p, phase))
            return Error("\"phase\" must be \"down\" or \"up\"");
        session_.Pointer(glm::vec2(static_cast<float>(x), static_cast<float>(y)), phase);
        return {{"ok", true}};
    }
    if (name == "click" || name == "tap") {
        const std::string path = Text(cmd, "path");
        std::string error;
        if (path.empty()) return Error("\"path\" must name an object");
        const bool ok = name == "click" ? session_.Click(path, &error) : session_.Tap(path, &error);
        return ok ? clock() : Error(error);
    }
    if (name == "screenshot") {
        const std::string file = Text(cmd, "file");
        std::string error;
        if (file.empty()) return Error("\"file\" must name a PNG file to write");
        if (!session_.Screenshot(file, &error)) return Error(error);
        nlohmann::json answer = clock();
        answer["file"] = file;
        return answer;
    }
    if (name == "prefs") return {{"prefs", session_.Prefs()}};
    if (name == "state") return {{"state", GameStateReport(eng)}};
    if (name == "tree") {
        const std::string path = Text(cmd, "path");
        nlohmann::json tree = session_.Tree(path);
        if (tree.is_null()) return Error("no object at " + path);
        return {{"tree", std::move(tree)}};
    }
    if (name == "log") {
        double since = 0;
        if (cmd.contains("since") && (!Number(cmd, "since", since) || since < 0))
            return Error("\"since\" must be a line index from 0");
        nlohmann::json lines = session_.Log(static_cast<std::uint64_t>(since));
        return {{"log", std::move(lines)}, {"next", engine::log().Count()}};
    }
    if (name == "quit") {
        quit = true;
        return {{"ok", true}};
    }
    return Error(name.empty() ? "missing \"cmd\"" : "unknown command \"" + name + "\"");
}

void ControlServer::Serve(std::istream& in, std::ostream& out) {
    std::string line;
    bool quit = false;
    // Once the game has quit (its window closed, say) there is nothing left to drive.
    while (!quit && !session_.engine().quitRequested() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json answer;
        try {
            answer = Handle(line, quit);
        } catch (const std::exception& e) {
            answer = Error(e.what());
        }
        out << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
    }
}
