/*
 * Turns a replay into text and back, and moves that text to and from disk. Writing puts the
 * comments first, then the setup line, then an action a line; reading skips comments and blank
 * lines, takes the first other line as the setup and the rest as actions. Parsing is strict: one
 * bad line rejects the whole replay, and the reason travels up through the optional error strings,
 * gaining the line number and then the file name on the way.
 */
#include "monkey/replay_file.h"

#include <charconv>
#include <sstream>

#include "engine/file_io.h"

namespace monkey {

namespace {

// A replay is a few thousand short lines; a text typed into the feedback form may be long.
constexpr std::uintmax_t kMaxReplayBytes = 16u << 20;

// Entries may come in any order, one left out keeps the value already in the setup, and a repeated
// one takes the last value. On failure the entries before the bad one have been stored, so the
// caller has to discard the setup, as ParseReplay does.
bool ParseSetup(const std::string& line, GameSetup& setup, std::string* error) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word != "game") {
        if (error)
            *error = "the first line must be the game's setup, such as \"" + SetupLine(GameSetup{}) + "\"";
        return false;
    }
    while (in >> word) {
        const std::size_t eq = word.find('=');
        const std::string key = word.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
        // The digits must be used up to the last: "64" passes, while "64x" and an empty value
        // fail. A word without '=' has an empty value, so a bare "seed" is refused here too.
        auto number = [&](auto& into, std::string_view digits) {
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), into);
            return ec == std::errc() && end == digits.data() + digits.size();
        };
        bool ok = true;
        if (key == "seed") {
            ok = number(setup.seed, value);
        } else if (key == "step") {
            // Written as 1/N.
            ok = value.starts_with("1/") && number(setup.stepsPerSecond, std::string_view(value).substr(2)) &&
                 setup.stepsPerSecond >= 1 && setup.stepsPerSecond <= 10000;
        } else if (key == "channel" && !value.empty()) {
            setup.channel = value;
        } else if (key == "ads" && (value == "success" || value == "none")) {
            setup.ads = value;
        } else {
            ok = false;
        }
        if (!ok) {
            if (error) *error = "the setup line has a bad entry \"" + word + "\"";
            return false;
        }
    }
    return true;
}

} // namespace

// Must stay in step with ParseSetup, which splits on whitespace: the channel has to be a single
// word for the line to read back.
std::string SetupLine(const GameSetup& s) {
    return "game seed=" + std::to_string(s.seed) + " step=1/" + std::to_string(s.stepsPerSecond) +
           " channel=" + s.channel + " ads=" + s.ads;
}

std::string FormatReplay(const Replay& replay, const std::vector<std::string>& comments) {
    std::string out;
    for (const std::string& c : comments) {
        // A comment of several lines stays a comment on each.
        std::istringstream lines(c);
        for (std::string line; std::getline(lines, line);)
            out += "# " + line + "\n";
    }
    out += SetupLine(replay.setup) + "\n";
    for (const Action& a : replay.actions)
        out += ToLine(a) + "\n";
    return out;
}

std::optional<Replay> ParseReplay(const std::string& text, std::string* error) {
    Replay replay;
    bool setup = false;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts skipped lines as well, so the number in an error is the line's place in the file.
        ++number;
        // Comes before the blank test, so that an empty line with a Windows line ending still
        // counts as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string why;
        if (!setup) {
            if (!ParseSetup(line, replay.setup, &why)) {
                if (error) *error = "line " + std::to_string(number) + ": " + why;
                return std::nullopt;
            }
            setup = true;
            continue;
        }
        std::optional<Action> a = ParseAction(line, &why);
        if (!a) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        replay.actions.push_back(std::move(*a));
    }
    // Reached by an empty text or one of comments alone. A setup with no actions after it is a
    // valid replay.
    if (!setup) {
        if (error) *error = "there is no setup line";
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> ReadReplay(const std::filesystem::path& file, std::string* error) {
    std::string text, why;
    if (!engine::ReadFile(file, text, &why, kMaxReplayBytes)) {
        if (error) *error = why;
        return std::nullopt;
    }
    std::optional<Replay> r = ParseReplay(text, &why);
    if (!r && error) *error = file.string() + ": " + why;
    return r;
}

bool WriteReplay(const std::filesystem::path& file, const Replay& replay,
                 const std::vector<std::string>& comments, std::string* error) {
    std::error_code ec;
    // A bare file name has no folder to make. The error code keeps a failure here from throwing,
    // and goes unread because the write below fails if the folder is missing.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return engine::WriteFileAtomic(file, FormatReplay(replay, comments), error);
}

} // namespace monkey
