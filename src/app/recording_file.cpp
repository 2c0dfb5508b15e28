/*
 * Writes a run of the game as text, one JSON object a line, and reads such a text back. A header
 * line holds the settings of the run, the frame lines follow, and an end line holds the count of
 * frames and a digest. To keep the text short the writer gathers frames of the same simple kind in
 * a pending run, which becomes a single line once another kind of frame or the end arrives.
 * ParseRecording undoes that packing and refuses what does not fit, so the names, the order of
 * numbers and the limits must be the same on both sides.
 */
#include "app/recording_file.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "shell/deliberate_fault.h"

namespace {

// Stands in the header's "step" in place of a number when the frames have no fixed step; each
// frame then carries its own time.
constexpr const char* kRealTime = "real time";
// A run of counted frames is at most this long in memory when read back.
constexpr long long kMaxFrames = 1'000'000'000;

// A step of whole microseconds, in them; else -1.
long long Micros(double delta) {
    // The product is rounded and then divided again: only a step that comes back as exactly the
    // same double counts. 0.016 gives 16000 and 16000 / 1e6 is 0.016 again, while 1/60 gives
    // 16667, which is 0.016667 and not 1/60, so the answer is -1. Without this a replay would run
    // on slightly different times. The limit of 1e9 is 1000 seconds, as in ParseRecording.
    const double us = std::round(delta * 1e6);
    if (us < 0 || us > 1e9 || static_cast<double>(static_cast<long long>(us)) / 1e6 != delta) return -1;
    return static_cast<long long>(us);
}

// A pixel that is a whole number is written as one: most of them are.
nlohmann::json Coordinate(float v) {
    // Below 2^24 a float holds each whole number exactly, so 540.0 can become 540 and be read back
    // unchanged; 540.5 stays a fraction. Frame also uses the type of the result to see whether a
    // move can be packed.
    if (std::abs(v) < 16777216.0f && v == std::floor(v)) return static_cast<long long>(v);
    return v;
}

// Each event is an array of a two-letter tag and its fields. EventOf checks the exact length, so a
// field added here must be added there too: a pointer going down or up has 5 items, a move 4, as
// it has no button.
nlohmann::json EventJson(const engine::InputEvent& e) {
    using K = engine::InputEvent::Kind;
    switch (e.kind) {
    case K::KeyDown:
        return {"kd", e.key};
    case K::KeyUp:
        return {"ku", e.key};
    case K::KeyHeld:
        return {"kh", e.key};
    case K::Text:
        return {"tx", e.text};
    case K::PointerDown:
        return {"pd", Coordinate(e.position.x), Coordinate(e.position.y), e.button, e.fingerId};
    case K::PointerUp:
        return {"pu", Coordinate(e.position.x), Coordinate(e.position.y), e.button, e.fingerId};
    case K::PointerMove:
        return {"pm", Coordinate(e.position.x), Coordinate(e.position.y), e.fingerId};
    }
    return {};
}

// The reverse of EventJson. Anything with a wrong tag, length or type gives nullopt instead of an
// exception, because the types are tested before each get.
std::optional<engine::InputEvent> EventOf(const nlohmann::json& j) {
    if (!j.is_array() || j.empty() || !j[0].is_string()) return std::nullopt;
    const std::string k = j[0].get<std::string>();
    // Coordinates may be whole or fractional, since Coordinate writes both; buttons and fingers
    // must be whole. Both lambdas also answer false for an index past the end.
    auto number = [&](std::size_t i) { return i < j.size() && j[i].is_number(); };
    auto whole = [&](std::size_t i) { return i < j.size() && j[i].is_number_integer(); };
    if (k == "kd" || k == "ku" || k == "kh") {
        // The length is tested before j[1] is read, and the name must be a key that the engine
        // knows, so a mistyped name is reported as a bad event.
        if (j.size() != 2 || !j[1].is_string() || !engine::IsKeyName(j[1].get<std::string>()))
            return std::nullopt;
        const std::string key = j[1].get<std::string>();
        return k == "kd"   ? engine::InputEvent::KeyDown(key)
               : k == "ku" ? engine::InputEvent::KeyUp(key)
                           : engine::InputEvent::KeyHeld(key);
    }
    if (k == "tx") {
        if (j.size() != 2 || !j[1].is_string()) return std::nullopt;
        return engine::InputEvent::Typed(j[1].get<std::string>());
    }
    if (k == "pd" || k == "pu") {
        if (j.size() != 5 || !number(1) || !number(2) || !whole(3) || !whole(4)) return std::nullopt;
        const glm::vec2 at(j[1].get<float>(), j[2].get<float>());
        const int button = j[3].get<int>(), finger = j[4].get<int>();
        return k == "pd" ? engine::InputEvent::PointerDown(at, button, finger)
                         : engine::InputEvent::PointerUp(at, button, finger);
    }
    if (k == "pm") {
        if (j.size() != 4 || !number(1) || !number(2) || !whole(3)) return std::nullopt;
        return engine::InputEvent::PointerMove(glm::vec2(j[1].get<float>(), j[2].get<float>()),
                                               j[3].get<int>());
    }
    return std::nullopt;
}

// Compact output keeps the object on one line, which the format depends on. With the replace
// handler, bytes that are not valid UTF-8 in a typed text become the replacement character; by
// default dump would throw.
std::string Dump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// Puts the screen size into a frame only when it differs from the last one seen. `lastScreen` is
// the memory for that: the caller must pass the same pair for every frame of a run. Frames without
// a size can be packed by RecordingWriter::Frame.
RecordedFrame FrameToRecord(double delta, const std::vector<engine::InputEvent>& queued,
                            const engine::Screen& screen, std::pair<int, int>& lastScreen) {
    RecordedFrame f;
    f.delta = delta;
    f.events = queued;
    if (std::pair(screen.width, screen.height) != lastScreen) {
        lastScreen = {screen.width, screen.height};
        f.screen = lastScreen;
    }
    return f;
}

// Builds the header line at once and keeps it apart from text_, so Take does not return it. The
// ordered JSON keeps the members in the order set here, with "format" first.
RecordingWriter::RecordingWriter(const RecordingHeader& header) : header_(header) {
    nlohmann::ordered_json h;
    h["format"] = kRecordingFormat;
    h["game"] = header.game;
    h["seed"] = header.seed;
    h["language"] = header.language;
    // No channel and no adverts setting are written as null, while the developer members below are
    // left out when they are not set; ParseRecording looks for those with find and takes their
    // absence as "not set".
    h["channel"] = header.channel ? nlohmann::json(*header.channel) : nlohmann::json();
    h["ads"] = header.ads ? nlohmann::json(*header.ads) : nlohmann::json();
    h["step"] = header.step ? nlohmann::json(*header.step) : nlohmann::json(kRealTime);
    h["screen"] = {header.screenWidth, header.screenHeight};
    h["date"] = header.date;
    h["window"] = header.window;
    if (header.level) h["level"] = *header.level;
    if (header.dealSeed) h["dealSeed"] = *header.dealSeed;
    if (header.deliberateFault) h["deliberateFault"] = *header.deliberateFault;
    if (!header.saves.empty()) {
        nlohmann::ordered_json saves = nlohmann::ordered_json::object();
        for (const auto& [name, text] : header.saves)
            saves[name] = text;
        h["saves"] = std::move(saves);
    }
    headerLine_ = h.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Adds the newline itself. Every line must end with one, the last too, because ParseRecording
// takes a missing newline at the end as a line that was cut off.
void RecordingWriter::Line(const std::string& line) {
    text_ += line;
    text_ += '\n';
}

// Goes on with the pending run if it is of the same kind; otherwise the old one is written out
// first, which keeps the lines in the order of the frames.
void RecordingWriter::Join(Run run) {
    if (run != run_) Settle();
    run_ = run;
}

// Sorts a frame into one of three forms: idle, a single plain pointer move, or a line of its own.
// The first two only add to the pending run, so most quiet frames cost a number or less.
void RecordingWriter::Frame(const RecordedFrame& frame) {
    // Counts packed frames too. End writes this total, and ParseRecording compares it with the
    // frames it has unpacked.
    ++frames_;
    using Kind = engine::InputEvent::Kind;
    // Points into `frame.events`, so the list is good only during this call. With moves A, B, C of
    // one finger and then a press, C and the press are kept. The last event of a frame always
    // stays, so the list is empty only when the frame had none.
    std::vector<const engine::InputEvent*> events;
    for (std::size_t i = 0; i < frame.events.size(); ++i) {
        const engine::InputEvent& e = frame.events[i];
        // A move straight after another of the same finger leaves the input as the later
        // one alone does: only that one is kept.
        if (e.kind == Kind::PointerMove && i + 1 < frame.events.size() &&
            frame.events[i + 1].kind == Kind::PointerMove && frame.events[i + 1].fingerId == e.fingerId)
            continue;
        events.push_back(&e);
    }
    // An exact comparison of doubles is meant: a frame at the header's step needs no time of its
    // own only if it is the very same value.
    const bool atStep = header_.step && frame.delta == *header_.step;
    // Microseconds are used only at real time. With a fixed step `us` stays -1, and a frame off
    // that step gets a line with its full "dt". So one recording uses either the plain runs or the
    // ones in microseconds.
    const long long us = header_.step ? -1 : Micros(frame.delta);
    if (events.empty() && !frame.screen) {
        if (atStep) {
            Join(Run::Idle);
            ++idle_;
            return;
        }
        // A time that is not a whole number of microseconds falls through to a line of its own,
        // which keeps the exact double.
        if (us >= 0) {
            Join(Run::IdleMicros);
            idleMicros_.push_back(us);
            return;
        }
    }
    if (events.size() == 1 && !frame.screen && (atStep || us >= 0)) {
        const engine::InputEvent& e = *events[0];
        const nlohmann::json x = Coordinate(e.position.x), y = Coordinate(e.position.y);
        // A packed move has no room for a finger or a fraction: the reader fills in finger 0 and
        // takes whole pixels only. Other moves go to a full line.
        if (e.kind == Kind::PointerMove && e.fingerId == 0 && x.is_number_integer() &&
            y.is_number_integer()) {
            // Must come before the numbers are added, because Join may settle the old run and that
            // empties moves_. The order then is time, x, y at real time and x, y at a fixed step;
            // Unsettled and the reader rely on it.
            Join(atStep ? Run::Moves : Run::MovesMicros);
            if (!atStep) moves_.push_back(us);
            moves_.push_back(x.get<long long>());
            moves_.push_back(y.get<long long>());
            return;
        }
    }
    // The pending run holds earlier frames, so it has to be in the text before this line is.
    Settle();
    nlohmann::json f = nlohmann::json::object();
    // Left out at the header's step, which the reader then fills in. Where `us` is not -1,
    // dividing it gives back the same double as the frame's, as Micros has made sure.
    if (!atStep) f["dt"] = us >= 0 ? nlohmann::json(us / 1e6) : nlohmann::json(frame.delta);
    if (!frame.events.empty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const engine::InputEvent* e : events)
            list.push_back(EventJson(*e));
        f["ev"] = std::move(list);
    }
    if (frame.screen) f["screen"] = {frame.screen->first, frame.screen->second};
    Line(Dump(f));
}

// Gives the pending run as the line it would make now, without ending it. Since nothing is
// changed, the run can go on growing after the call.
std::string RecordingWriter::Unsettled() const {
    // Asked for every frame: the lines without building JSON for them.
    // Each number after the first of its kind as its change from the one before: a few digits.
    auto changes = [](const char* name, const std::vector<long long>& values, std::size_t stride) {
        std::string line = std::string("{\"") + name + "\":[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) line += ',';
            line += std::to_string(i < stride ? values[i] : values[i] - values[i - stride]);
        }
        return line + "]}\n";
    };
    // The names and strides here are the ones ParseRecording looks for: 1 number a frame for
    // "idle_us", 2 for "moves", 3 for "moves_us".
    switch (run_) {
    case Run::None:
        break;
    case Run::Idle:
        if (idle_ > 0) return "{\"idle\":" + std::to_string(idle_) + "}\n";
        break;
    case Run::IdleMicros:
        if (!idleMicros_.empty()) return changes("idle_us", idleMicros_, 1);
        break;
    case Run::Moves:
        if (!moves_.empty()) return changes("moves", moves_, 2);
        break;
    case Run::MovesMicros:
        if (!moves_.empty()) return changes("moves_us", moves_, 3);
        break;
    }
    return {};
}

// Moves the pending run into the text and starts anew. With no run pending it adds nothing, so it
// may be called at any time. The line from Unsettled already ends in a newline.
void RecordingWriter::Settle() {
    text_ += Unsettled();
    run_ = Run::None;
    idle_ = 0;
    idleMicros_.clear();
    moves_.clear();
}

// Must be the last call that adds to the text: ParseRecording refuses a line after this one. The
// pending run is settled first, or its frames would be counted but missing from the lines.
void RecordingWriter::End(const std::string& digest) {
    Settle();
    nlohmann::ordered_json end;
    end["end"] = frames_;
    end["digest"] = digest;
    Line(end.dump());
}

// Hands over the finished lines and leaves text_ empty, so taking them again and again and
// appending each part gives the whole. A pending run is not among them until it is settled.
std::string RecordingWriter::Take() {
    std::string t;
    t.swap(text_);
    return t;
}

// The first line must be the header; each later one is told apart by its members: "idle",
// "idle_us", moves, "end", or else a single frame. A text without an end line is still accepted,
// with the digest left as it was at the start.
std::optional<Recording> ParseRecording(const std::string& text, const std::string& gameVersion,
                                        std::string* error) {
    // Stays 0 while a problem concerns the file as a whole; `fail` then leaves out the "line N: "
    // in front. `error` may be null.
    std::size_t lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<Recording> {
        if (error) *error = (lineNo ? "line " + std::to_string(lineNo) + ": " : std::string()) + why;
        return std::nullopt;
    };
    if (text.empty()) return fail("the file is empty: it has no header line");
    if (text.back() != '\n') {
        lineNo = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        return fail("the line is cut off (the file ends inside it)");
    }
    Recording r;
    bool ended = false;
    long long frames = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Always finds a newline, because the text is known to end with one.
        const std::size_t nl = text.find('\n', at);
        const std::string line = text.substr(at, nl - at);
        at = nl + 1;
        ++lineNo;
        if (ended) return fail("a line after the end line");
        // With exceptions switched off, bad JSON gives a discarded value, which is no object and
        // so ends in the same message as a line holding, say, a number.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) return fail("not a JSON object");
        if (lineNo == 1) {
            // The format comes first, and the game's version next, so that a recording from
            // another format or version is refused for that reason and not for a member it happens
            // to lack.
            const auto format = j.find("format");
            if (format == j.end() || !format->is_number_integer())
                return fail("not a recording of the game: the header has no \"format\"");
            if (format->get<long long>() != kRecordingFormat)
                return fail("made in recording format " + format->dump() + "; this game reads format " +
                            std::to_string(kRecordingFormat));
            RecordingHeader& h = r.header;
            const nlohmann::json& game = j.value("game", nlohmann::json());
            if (!game.is_string()) return fail("the header has no \"game\" version");
            h.game = game.get<std::string>();
            if (h.game != gameVersion)
                return fail("made by version " + h.game + " of the game; this is version " + gameVersion +
                            ", which may play it differently");
            // A missing member becomes null here, and the test below treats it like one of the
            // wrong type. For channel and ads null is a valid value, so leaving them out means the
            // same as "not set".
            const nlohmann::json& seed = j.value("seed", nlohmann::json());
            const nlohmann::json& language = j.value("language", nlohmann::json());
            const nlohmann::json& channel = j.value("channel", nlohmann::json());
            const nlohmann::json& ads = j.value("ads", nlohmann::json());
            const nlohmann::json& step = j.value("step", nlohmann::json());
            const nlohmann::json& screen = j.value("screen", nlohmann::json());
            const nlohmann::json& date = j.value("date", nlohmann::json());
            const nlohmann::json& window = j.value("window", nlohmann::json());
            if (!seed.is_number_unsigned() || !language.is_string() ||
                !(channel.is_null() || channel.is_string()) || !(ads.is_null() || ads.is_string()) ||
                !(step == kRealTime || step.is_number()) || !screen.is_array() || screen.size() != 2 ||
                !screen[0].is_number_integer() || !screen[1].is_number_integer() ||
                !date.is_number_integer() || !window.is_boolean())
                return fail(
                    "the header lacks one of seed, language, channel, ads, step, screen, date, window");
            h.seed = seed.get<std::uint64_t>();
            h.language = language.get<std::string>();
            if (channel.is_string()) h.channel = channel.get<std::string>();
            if (ads.is_string()) h.ads = ads.get<std::string>();
            // No number means the "real time" text, as the test above has let nothing else
            // through; h.step then stays empty, and the frame lines below depend on that.
            if (step.is_number()) {
                h.step = step.get<double>();
                if (!(*h.step > 0.0 && *h.step <= 1.0))
                    return fail("the step must be seconds above 0, at most 1");
            }
            h.screenWidth = screen[0].get<int>();
            h.screenHeight = screen[1].get<int>();
            if (h.screenWidth < 1 || h.screenHeight < 1 || h.screenWidth > 16384 || h.screenHeight > 16384)
                return fail("the screen size is out of range");
            h.date = date.get<int>();
            h.window = window.get<bool>();
            if (const auto level = j.find("level"); level != j.end()) {
                if (!level->is_number_integer() || level->get<int>() < 0 || level->get<int>() > kLastRunLevel)
                    return fail("the header's level must be a level of the day's run, 0 to " +
                                std::to_string(kLastRunLevel));
                h.level = level->get<int>();
            }
            if (const auto deal = j.find("dealSeed"); deal != j.end()) {
                if (!deal->is_number_unsigned())
                    return fail("the header's dealSeed must be a whole number from 0");
                h.dealSeed = deal->get<std::uint64_t>();
            }
            if (const auto fault = j.find("deliberateFault"); fault != j.end()) {
                if (!fault->is_string() || !deliberate_fault::Parse(fault->get<std::string>()))
                    return fail("the header's deliberateFault must name a fault of the game: " +
                                std::string(deliberate_fault::Names()));
                h.deliberateFault = fault->get<std::string>();
            }
            if (const auto saves = j.find("saves"); saves != j.end()) {
                std::string names;
                for (const std::string_view name : kRecordedSaves)
                    names += (names.empty() ? "" : ", ") + std::string(name);
                const std::string why = "the header's saves must be the text of the game's saved files (" +
                                        names + "), each at most 1 MB";
                if (!saves->is_object()) return fail(why);
                // Only these names: a file handed over must not write elsewhere.
                for (const std::string_view name : kRecordedSaves) {
                    // Goes through the known names and not through the file's, so the order of
                    // h.saves is the order of kRecordedSaves. A known name that is missing is no
                    // error.
                    const auto it = saves->find(std::string(name));
                    if (it == saves->end()) continue;
                    if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxRecordedSaveBytes)
                        return fail(why);
                    h.saves.emplace_back(name, it->get<std::string>());
                }
                // A member under any other name makes the object larger than the list of saves
                // found: with two known names and one unknown it is 2 against 3, and the file is
                // refused.
                if (h.saves.size() != saves->size()) return fail(why);
            }
            continue;
        }
        // Counts one frame for each entry; the idle line adds the rest of its count itself.
        auto add = [&](RecordedFrame f) {
            ++frames;
            r.frames.push_back(std::move(f));
        };
        if (const auto idle = j.find("idle"); idle != j.end()) {
            if (j.size() != 1 || !idle->is_number_unsigned() || !r.header.step)
                return fail("\"idle\" counts frames at the header's step");
            const long long n = idle->get<long long>();
            // Compared with the room left, not as a sum, which a huge count could overflow.
            if (n > kMaxFrames - frames) return fail("too many frames");
            if (n > 0) {
                // A whole idle run is kept as one entry with its count. For {"idle":120} `add`
                // counts 1 and the next line the other 119, so the total grows by 120 while
                // r.frames grows by one.
                add(RecordedFrame{*r.header.step, {}, {}, n});
                frames += n - 1;
            }
        } else if (const auto us = j.find("idle_us"); us != j.end()) {
            if (j.size() != 1 || !us->is_array() || us->empty())
                return fail("\"idle_us\" lists steps in microseconds");
            long long micros = 0;
            for (const nlohmann::json& step : *us) {
                // Only the first entry is a step as it is; the others are changes. The list
                // [16000,700,-200] gives steps of 16000, 16700 and 16500 microseconds.
                const bool first = &step == &us->front();
                if (!step.is_number_integer() || step.get<long long>() < -1'000'000'000 ||
                    step.get<long long>() > 1'000'000'000)
                    return fail("\"idle_us\" lists steps in microseconds");
                micros = first ? step.get<long long>() : micros + step.get<long long>();
                // The running sum is checked as well as each entry, since allowed changes can
                // still add up to a step below 0 or above 1000 seconds.
                if (micros < 0 || micros > 1'000'000'000)
                    return fail("\"idle_us\" lists steps in microseconds, from 0");
                // The same division as in Micros, so the step is the very double that was
                // recorded.
                add(RecordedFrame{static_cast<double>(micros) / 1e6, {}, {}, 1});
            }
        } else if (const auto moves = j.find("moves"), movesUs = j.find("moves_us");
                   moves != j.end() || movesUs != j.end()) {
            // Per frame [step in microseconds,] x, y: the first frame's as they are, each next
            // one's as its change from the frame before.
            const bool timed = movesUs != j.end();
            const nlohmann::json& list = timed ? *movesUs : *moves;
            const std::size_t stride = timed ? 3 : 2;
            const std::string what = timed ? "\"moves_us\" lists each frame's step in microseconds and x, y"
                                           : "\"moves\" lists each frame's x, y at the header's step";
            // The length must be a whole number of frames. Having one member only also refuses a
            // line with both "moves" and "moves_us", and "moves" needs a fixed step in the header
            // because it carries no time.
            if (j.size() != 1 || !list.is_array() || list.empty() || list.size() % stride != 0 ||
                (!timed && !r.header.step))
                return fail(what + ", whole numbers, each after the first as its change");
            // The running value of each column. For [540,1200,3,-2] the columns hold 540 and 1200
            // after the first frame, 543 and 1198 after the second.
            long long last[3] = {0, 0, 0};
            for (std::size_t i = 0; i < list.size(); ++i) {
                const nlohmann::json& v = list[i];
                if (!v.is_number_integer() || v.get<long long>() < -1'000'000'000 ||
                    v.get<long long>() > 1'000'000'000)
                    return fail(what + ", whole numbers, each after the first as its change");
                long long& at = last[i % stride];
                at = i < stride ? v.get<long long>() : at + v.get<long long>();
                const bool step = timed && i % stride == 0;
                // The first column of a timed list is a step and has its own range; the others are
                // pixels, which must stay within 2^24 so that they turn into floats exactly.
                if (step ? (at < 0 || at > 1'000'000'000) : (at <= -16777216 || at >= 16777216))
                    return fail(what + ": a step from 0 to 1000 s, a pixel within 2^24");
                // A frame is complete only with its last column; until then the loop just updates
                // the running values.
                if (i % stride != stride - 1) continue;
                if (frames >= kMaxFrames) return fail("too many frames");
                const double delta = timed ? static_cast<double>(last[0]) / 1e6 : *r.header.step;
                // Counted from the end of the stride, x and y are found in either layout: columns
                // 0 and 1 without a time, 1 and 2 with one.
                const glm::vec2 to(static_cast<float>(last[stride - 2]),
                                   static_cast<float>(last[stride - 1]));
                add(RecordedFrame{delta, {engine::InputEvent::PointerMove(to, 0)}, {}, 1});
            }
        } else if (const auto end = j.find("end"); end != j.end()) {
            const nlohmann::json& digest = j.value("digest", nlohmann::json());
            if (!end->is_number_unsigned() || !digest.is_string())
                return fail("the end line needs \"end\" and \"digest\"");
            // Finds lines that were lost or added as a whole, which the test for a cut last line
            // cannot see.
            if (end->get<long long>() != frames)
                return fail("the end line counts " + end->dump() + " frames, the file holds " +
                            std::to_string(frames));
            r.digest = digest.get<std::string>();
            ended = true;
        } else {
            RecordedFrame f;
            // The step is set first so that a "dt" in the line replaces it, wherever in the object
            // it stands.
            if (r.header.step) f.delta = *r.header.step;
            for (const auto& [key, value] : j.items()) {
                if (key == "dt") {
                    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
                        return fail("\"dt\" must be seconds from 0");
                    f.delta = value.get<double>();
                } else if (key == "ev") {
                    if (!value.is_array()) return fail("\"ev\" must list events");
                    for (const nlohmann::json& e : value) {
                        std::optional<engine::InputEvent> event = EventOf(e);
                        if (!event) return fail("not an event: " + Dump(e));
                        f.events.push_back(std::move(*event));
                    }
                } else if (key == "screen") {
                    if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() ||
                        !value[1].is_number_integer() || value[0].get<int>() < 1 || value[1].get<int>() < 1)
                        return fail("\"screen\" must be [width, height]");
                    f.screen = std::pair(value[0].get<int>(), value[1].get<int>());
                } else {
                    // Refused, not skipped: a skipped member could be input, and the replay would
                    // then run differently without a word.
                    return fail("unknown member \"" + key + "\"");
                }
            }
            // With neither a fixed step nor a "dt" the length of the frame is unknown, and the run
            // could not be played at its times.
            if (!r.header.step && !j.contains("dt")) return fail("a frame at real time needs its \"dt\"");
            add(std::move(f));
        }
    }
    // Differs from the size of r.frames as soon as there is an idle run of two or more, since such
    // a run is a single entry.
    r.frameCount = frames;
    return r;
}
