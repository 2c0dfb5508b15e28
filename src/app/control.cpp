#include "app/control.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "app/game_session.h"
#include "app/game_state_report.h"
#include "engine/ui/event_system.h"

namespace {

nlohmann::json Error(const std::string& text) {
    return {{"error", text}};
}

// Frames and indices are counts, whole numbers from 0; times are finite seconds from 0. A
// ceiling keeps a slip of the keyboard from holding the game for hours. Absent, `out` keeps
// its default; the answer is empty when the value fits, else the error to give.
enum class Amount { Count, Seconds };

std::string ReadAmount(const nlohmann::json& j, const char* key, Amount amount, double max, double& out) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v >= 0 && v <= max && (amount == Amount::Seconds || v == std::floor(v))) {
            out = v;
            return {};
        }
    }
    std::string error = std::string("\"") + key + "\" must be " +
                        (amount == Amount::Count ? "a whole number" : "a finite number of seconds") +
                        " from 0";
    if (std::isfinite(max)) {
        char ceiling[32];
        std::snprintf(ceiling, sizeof ceiling, " to %.0f", max);
        error += ceiling;
    }
    return error;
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

// Lines from a file descriptor, read in bounded pieces: a stop request is seen while waiting,
// and an overlong line is skipped without ever being held whole.
class LineReader {
public:
    enum class Got { Line, TooLong, End, Stopped };
    LineReader(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine), buffer_(64 * 1024) {}

    Got Next(std::string& line) {
        line.clear();
        bool tooLong = false;
        for (;;) {
            if (begin_ == end_) {
                const Got got = Fill();
                if (got == Got::Stopped) return got;
                // A last line without its newline still counts.
                if (got == Got::End) return tooLong ? Got::TooLong : line.empty() ? Got::End : Got::Line;
            }
            const char* from = buffer_.data() + begin_;
            const char* to = buffer_.data() + end_;
            const char* newline = std::find(from, to, '\n');
            if (!tooLong && line.size() + static_cast<std::size_t>(newline - from) <= maxLine_)
                line.append(from, newline);
            else {
                tooLong = true;
                line.clear();
            }
            begin_ = static_cast<std::size_t>(newline - buffer_.data());
            if (newline != to) {
                ++begin_;
                return tooLong ? Got::TooLong : Got::Line;
            }
        }
    }

private:
    // Waits for input in short naps, so a signal that lands just before a wait is seen soon.
    Got Fill() {
        begin_ = end_ = 0;
        if (eof_) return Got::End;
        for (;;) {
            if (engine::StopRequested()) return Got::Stopped;
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;
            end_ = static_cast<std::size_t>(n);
            return Got::Line; // more of a line to look at
        }
        eof_ = true;
        return Got::End;
    }

    int fd_;
    std::size_t maxLine_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
};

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
        if (auto e = ReadAmount(cmd, "frames", Amount::Count, 10'000'000, frames); !e.empty())
            return Error(e);
        session_.Step(static_cast<long long>(frames));
        return clock();
    }
    if (name == "seconds") {
        double s = -1;
        if (auto e = ReadAmount(cmd, "s", Amount::Seconds, 100'000, s); !e.empty() || s < 0)
            return Error(e.empty() ? "\"s\" must give the seconds to run" : e);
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
        if (auto e = ReadAmount(cmd, "since", Amount::Count, HUGE_VAL, since); !e.empty()) return Error(e);
        // Past 2^53 a double no longer counts one by one, and no log holds that many lines.
        nlohmann::json lines = session_.Log(static_cast<std::uint64_t>(std::min(since, 0x1p53)));
        return {{"log", std::move(lines)}, {"next", engine::log().Count()}};
    }
    if (name == "quit") {
        quit = true;
        return {{"ok", true}};
    }
    return Error(name.empty() ? "missing \"cmd\"" : "unknown command \"" + name + "\"");
}

void ControlServer::Serve(int in, std::ostream& out) {
    LineReader reader(in, kMaxLine);
    std::string line;
    bool quit = false;
    // Once the game has quit (its window closed, say) there is nothing left to drive; a
    // signal stops the session as it stops the game without --control.
    while (!quit && !session_.engine().quitRequested() && !engine::StopRequested()) {
        const LineReader::Got got = reader.Next(line);
        if (got == LineReader::Got::End || got == LineReader::Got::Stopped) break;
        nlohmann::json answer;
        if (got == LineReader::Got::TooLong)
            answer = Error("line longer than " + std::to_string(kMaxLine) + " bytes");
        else if (line.find_first_not_of(" \t\r") == std::string::npos)
            answer = Error("empty line");
        else
            try {
                answer = Handle(line, quit);
            } catch (const std::exception& e) {
                answer = Error(e.what());
            }
        out << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // The client waits for the answer; one that cannot be written ends the session.
        out.flush();
        if (!out) break;
    }
}
