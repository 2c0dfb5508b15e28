#include "app/control_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <poll.h>
#include <unistd.h>

#include "engine/backend.h"
#include "engine/input.h"

namespace {

// Frames and indices are counts, whole numbers from 0; times are finite seconds from 0. A
// ceiling keeps a slip of the keyboard from holding the game for hours. Absent, `out` keeps
// its default; the answer is empty when the value fits, else the error to give.
enum class Amount { Count, Seconds };

std::string ReadAmount(const nlohmann::json& j, const char* key, Amount amount, double max, double& out) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    // A key that is there with null or a string is an error, not an absent key.
    if (it->is_number()) {
        const double v = it->get<double>();
        // The range is checked while the value is still a double, so the caller's cast to an
        // integer cannot overflow. As a count 3.0 passes and 2.5 does not.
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

// Stricter and looser than ReadAmount: an absent key fails, but negative numbers pass.
bool Number(const nlohmann::json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}

// Absent, not a string and empty all give "", so one test for empty covers them in the callers.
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

// The answer to a key name that no key has, with the one meant when only the case is wrong.
std::string UnknownKey(const std::string& key) {
    std::string error = "unknown key \"" + key + "\"";
    auto lower = [](std::string s) {
        for (char& ch : s)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    for (const engine::KeyCode& name : engine::KeyNames())
        if (lower(name) == lower(key)) return error + ": did you mean \"" + name + "\"?";
    error += " (keys: \"A\" to \"Z\", \"0\" to \"9\", \"F1\" to \"F12\"";
    for (const engine::KeyCode& name : engine::KeyNames())
        if (name.size() > 1 && name[0] != 'F') error += ", \"" + name + "\"";
    return error + ")";
}

// What a JSON value is, for an answer that says what was sent instead.
std::string KindOf(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "true or false";
    if (j.is_array() || j.is_object()) return std::string("an ") + j.type_name();
    return std::string("a ") + j.type_name();
}

const char* const kCommands =
    "step, seconds, key, text, pointer, click, tap, screenshot, prefs, state, tree, log, quit";

} // namespace

std::variant<ControlCommand, std::string> ParseControlCommand(const std::string& line) {
    using Name = ControlCommand::Name;
    // JSON text holds no NUL byte; the parser would stop at one and drop the rest unseen.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos)
        return "the line holds a NUL byte (at byte " + std::to_string(nul) + "), which JSON text never does";
    nlohmann::json cmd;
    try {
        cmd = nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception& e) {
        // Without the library's own tag: "parse error at line 1, column 2: ...", or a number
        // too large for a double ("number overflow parsing '1e400'").
        std::string why = e.what();
        if (const std::size_t tag = why.find("] ");
            why.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
            why.erase(0, tag + 2);
        return "not JSON: " + why;
    }
    if (!cmd.is_object())
        return "not a JSON object but " + KindOf(cmd) + ": a command is an object such as {\"cmd\":\"step\"}";
    const auto named = cmd.find("cmd");
    if (named == cmd.end()) return "missing \"cmd\": a command is an object such as {\"cmd\":\"step\"}";
    if (!named->is_string()) return "\"cmd\" must be a string naming a command, not " + KindOf(*named);
    const std::string name = named->get<std::string>();
    ControlCommand c;

    if (name == "step") {
        double frames = 1;
        if (auto e = ReadAmount(cmd, "frames", Amount::Count, 10'000'000, frames); !e.empty()) return e;
        c.name = Name::Step;
        c.frames = static_cast<long long>(frames);
        return c;
    }
    if (name == "seconds") {
        double s = -1;
        if (auto e = ReadAmount(cmd, "s", Amount::Seconds, 100'000, s); !e.empty() || s < 0)
            return e.empty() ? "\"s\" must give the seconds to run" : e;
        c.name = Name::Seconds;
        c.seconds = s;
        return c;
    }
    if (name == "key") {
        c.name = Name::Key;
        c.text = Text(cmd, "key");
        if (c.text.empty()) return "\"key\" must name a key, such as \"Q\"";
        if (!engine::IsKeyName(c.text)) return UnknownKey(c.text);
        if (!PhaseOf(Text(cmd, "phase").empty() ? "down" : Text(cmd, "phase"), c.phase))
            return "\"phase\" must be \"down\", \"held\" or \"up\"";
        return c;
    }
    if (name == "text") {
        c.name = Name::Text;
        c.text = Text(cmd, "text");
        if (c.text.empty()) return "\"text\" must hold the text to type";
        return c;
    }
    if (name == "pointer") {
        c.name = Name::Pointer;
        if (!Number(cmd, "x", c.x) || !Number(cmd, "y", c.y)) return "\"x\" and \"y\" must be numbers";
        const std::string p = Text(cmd, "phase");
        if ((p != "down" && p != "up") || !PhaseOf(p, c.phase)) return "\"phase\" must be \"down\" or \"up\"";
        return c;
    }
    if (name == "click" || name == "tap") {
        c.name = name == "click" ? Name::Click : Name::Tap;
        c.text = Text(cmd, "path");
        if (c.text.empty()) return "\"path\" must name an object";
        return c;
    }
    if (name == "screenshot") {
        c.name = Name::Screenshot;
        c.text = Text(cmd, "file");
        if (c.text.empty()) return "\"file\" must name a PNG file to write";
        return c;
    }
    if (name == "tree") {
        c.name = Name::Tree;
        c.text = Text(cmd, "path");
        return c;
    }
    if (name == "log") {
        double since = 0;
        if (auto e = ReadAmount(cmd, "since", Amount::Count, HUGE_VAL, since); !e.empty()) return e;
        c.name = Name::Log;
        // Past 2^53 a double no longer counts one by one, and no log holds that many lines.
        c.since = static_cast<std::uint64_t>(std::min(since, 0x1p53));
        return c;
    }
    if (name == "prefs" || name == "state" || name == "quit") {
        c.name = name == "prefs" ? Name::Prefs : name == "state" ? Name::State : Name::Quit;
        return c;
    }
    return "unknown command \"" + name + "\" (commands: " + kCommands + ")";
}

ControlLineReader::Got ControlLineReader::Next(std::string& line) {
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
        // The length is tested before the append, so line never grows past maxLine_. With a
        // maximum of 10 and 8 bytes held, a piece of 3 drops them all, and the rest is skipped up
        // to the newline. Exactly 10 still passes.
        if (!tooLong && line.size() + static_cast<std::size_t>(newline - from) <= maxLine_)
            line.append(from, newline);
        else {
            tooLong = true;
            line.clear();
        }
        // Without a newline this is end_, and the loop refills. With one, begin_ steps past it so
        // that the next call starts on the following line.
        begin_ = static_cast<std::size_t>(newline - buffer_.data());
        if (newline != to) {
            ++begin_;
            return tooLong ? Got::TooLong : Got::Line;
        }
    }
}

// Waits for input in short naps, so a signal that lands just before a wait is seen soon.
ControlLineReader::Got ControlLineReader::Fill() {
    // Next calls this when the two marks meet, so no unread byte is lost.
    begin_ = end_ = 0;
    if (eof_) return Got::End;
    for (;;) {
        if (engine::StopRequested()) return Got::Stopped;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        // A timeout and an interrupted wait both go back to the stop check.
        if (ready <= 0) continue;
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero is the end of input. A hangup also wakes poll, and read is left to tell whether
        // bytes remain.
        if (n <= 0) break;
        end_ = static_cast<std::size_t>(n);
        return Got::Line; // more of a line to look at
    }
    // Set for good, so the descriptor is not read again after its end or an error.
    eof_ = true;
    return Got::End;
}
