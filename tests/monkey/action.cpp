/*
 * Converts one action to a line of text and back, and adds up lists of actions. ParseAction cuts a
 * line at its first space into a word and a rest, checks the rest as that word demands, and builds
 * the value through the static factories, so fields a kind doesn't use keep their defaults and ==
 * can compare a parsed action with a made one. Every refusal goes through Refuse, which pairs the
 * empty result with a reason. ToLine writes the words ParseAction reads, so a new kind needs a
 * branch in both.
 */
#include "monkey/action.h"

#include <charconv>

namespace monkey {

namespace {

// The longest wait a line may ask for: about two days of game time at 60 frames a second.
constexpr long long kMaxWait = 10'000'000;

// Succeeds only if the number fills all of s: "12" and "-3" pass; "", "+3", "1.5" and "12 " do
// not. A value too large for T comes back as an error in ec, not wrapped round.
template <class T>
std::optional<T> Number(std::string_view s) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// With a null error, ParseAction's default, the reason is dropped and the empty result alone tells
// of the failure.
std::optional<Action> Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

} // namespace

Action Action::Wait(long long frames) {
    Action a;
    a.kind = Kind::Wait;
    a.frames = frames;
    return a;
}
Action Action::TapItem(int index) {
    Action a;
    a.kind = Kind::TapItem;
    a.item = index;
    return a;
}
Action Action::Tap(int x, int y) {
    Action a;
    a.kind = Kind::Tap;
    a.x = x;
    a.y = y;
    return a;
}
Action Action::Click(std::string path) {
    Action a;
    a.kind = Kind::Click;
    a.text = std::move(path);
    return a;
}
Action Action::Key(std::string name) {
    Action a;
    a.kind = Kind::Key;
    a.text = std::move(name);
    return a;
}
Action Action::Type(std::string text) {
    Action a;
    a.kind = Kind::Type;
    a.text = std::move(text);
    return a;
}
Action Action::NewDay() {
    Action a;
    a.kind = Kind::NewDay;
    return a;
}
Action Action::Relaunch() {
    Action a;
    a.kind = Kind::Relaunch;
    return a;
}

// Text goes out unescaped. Two spaces inside a typed text survive the round trip, because
// ParseAction cuts only at the first space of the line.
std::string ToLine(const Action& a) {
    switch (a.kind) {
    case Action::Kind::Wait:
        return "wait " + std::to_string(a.frames);
    case Action::Kind::TapItem:
        return "tap-item " + std::to_string(a.item);
    case Action::Kind::Tap:
        return "tap " + std::to_string(a.x) + " " + std::to_string(a.y);
    case Action::Kind::Click:
        return "click " + a.text;
    case Action::Kind::Key:
        return "key " + a.text;
    case Action::Kind::Type:
        return "type " + a.text;
    case Action::Kind::NewDay:
        return "newday";
    case Action::Kind::Relaunch:
        return "relaunch";
    }
    // Reached only by a value outside the enum. With no default label, a compiler can warn when a
    // new kind is left out of the switch.
    return "";
}

std::optional<Action> ParseAction(std::string_view line, std::string* error) {
    // A line from a file with CRLF endings would otherwise carry the return into a path or text,
    // and make a number fail to parse.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    // The rest of the line, as it is: a path or a text may hold spaces of its own.
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (word == "newday" || word == "relaunch") {
        if (!rest.empty()) return Refuse(error, "\"" + std::string(word) + "\" takes nothing after it");
        return word == "newday" ? Action::NewDay() : Action::Relaunch();
    }
    if (word == "wait") {
        const auto n = Number<long long>(rest);
        if (!n || *n < 0 || *n > kMaxWait)
            return Refuse(error, "\"wait\" takes a number of frames from 0 to " + std::to_string(kMaxWait));
        return Action::Wait(*n);
    }
    if (word == "tap-item") {
        const auto n = Number<int>(rest);
        if (!n || *n < 0) return Refuse(error, "\"tap-item\" takes an item's index, from 0");
        return Action::TapItem(*n);
    }
    if (word == "tap") {
        // For "540 300" the gap is 3, so x reads "540" and y reads "300". A third number stays in
        // y's part and fails there; with no gap y is empty. Negative numbers are accepted.
        const std::size_t gap = rest.find(' ');
        const auto x = Number<int>(rest.substr(0, gap));
        const auto y = gap == std::string_view::npos ? std::nullopt : Number<int>(rest.substr(gap + 1));
        if (!x || !y) return Refuse(error, "\"tap\" takes two whole numbers, x and y in screen pixels");
        return Action::Tap(*x, *y);
    }
    if (word == "click" || word == "key" || word == "type") {
        // Blanks count as content: "type" followed by two spaces types one space.
        if (rest.empty()) return Refuse(error, "\"" + std::string(word) + "\" needs what follows it");
        if (word == "click") return Action::Click(std::string(rest));
        if (word == "key") return Action::Key(std::string(rest));
        return Action::Type(std::string(rest));
    }
    return Refuse(error, "not an action: \"" + std::string(line.substr(0, 60)) + "\"");
}

// Each comparison adds 0 or 1: wait 5, tap, wait 3, key gives 2 here and 8 in CountWaitFrames.
long long CountActions(const std::vector<Action>& actions) {
    long long n = 0;
    for (const Action& a : actions)
        n += a.kind != Action::Kind::Wait;
    return n;
}

long long CountWaitFrames(const std::vector<Action>& actions) {
    long long n = 0;
    for (const Action& a : actions)
        if (a.kind == Action::Kind::Wait) n += a.frames;
    return n;
}

} // namespace monkey
