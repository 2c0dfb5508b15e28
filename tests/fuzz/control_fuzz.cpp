// The --control protocol's reading of its input: the lines, read in bounded pieces from a
// file descriptor, and each line's command or what is wrong with it. Bytes: the first sets
// the longest line taken (so overlong lines come up at small sizes), the rest is what the
// client sends.
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/control_command.h"
#include "engine/input.h"
#include "fuzz_support.h"

namespace {

// The lines of `input` as the reader should hand them out: split at each newline, the last
// one counted only when it holds something.
std::vector<std::string> ExpectedLines(const std::string& input) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < input.size()) {
        const std::size_t newline = input.find('\n', from);
        if (newline == std::string::npos) {
            lines.push_back(input.substr(from));
            break;
        }
        lines.push_back(input.substr(from, newline - from));
        from = newline + 1;
    }
    return lines;
}

void Check(const ControlCommand& c) {
    using Name = ControlCommand::Name;
    if (c.name == Name::Step && (c.frames < 0 || c.frames > 10'000'000)) fuzz::Fail("steps out of range");
    if (c.name == Name::Seconds && !(c.seconds >= 0 && c.seconds <= 100'000))
        fuzz::Fail("seconds out of range");
    if (c.name == Name::Pointer && !(std::isfinite(c.x) && std::isfinite(c.y)))
        fuzz::Fail("a point not finite");
    const bool needsText = c.name == Name::Key || c.name == Name::Text || c.name == Name::Click ||
                           c.name == Name::Tap || c.name == Name::Screenshot;
    if (needsText && c.text.empty()) fuzz::Fail("a command without what it acts on");
    if (c.name == Name::Key && !engine::IsKeyName(c.text)) fuzz::Fail("a key no key is named");
}

// A refused line is told what is wrong with it: each kind of fault has its own answer.
void CheckRefusal(const std::string& line, const std::string& error) {
    if (error.empty()) fuzz::Fail("a refused line without a reason");
    auto starts = [&error](const char* with) { return error.rfind(with, 0) == 0; };
    if (line.find('\0') != std::string::npos) {
        if (!starts("the line holds a NUL byte")) fuzz::Fail("a NUL byte refused as: " + error);
        return;
    }
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) {
        if (!starts("not JSON: ")) fuzz::Fail("a line that is not JSON refused as: " + error);
    } else if (!j.is_object()) {
        if (!starts("not a JSON object but ")) fuzz::Fail("JSON that is no object refused as: " + error);
    } else if (!j.contains("cmd")) {
        if (!starts("missing \"cmd\"")) fuzz::Fail("an object without \"cmd\" refused as: " + error);
    } else if (starts("not JSON") || starts("not a JSON object") || starts("missing \"cmd\"")) {
        fuzz::Fail("an object with \"cmd\" refused as: " + error);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t maxLine = data[0] == 0 ? 1 << 20 : data[0];
    const std::string input = fuzz::Text(data + 1, size - 1);
    fuzz::Scratch::Clear();
    const std::filesystem::path file = fuzz::Scratch::Write("in.txt", input);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fuzz::Fail("cannot open " + file.string());

    const std::vector<std::string> expected = ExpectedLines(input);
    ControlLineReader reader(fd, maxLine);
    std::string line;
    std::size_t n = 0;
    for (ControlLineReader::Got got; (got = reader.Next(line)) != ControlLineReader::Got::End; ++n) {
        if (got == ControlLineReader::Got::Stopped) fuzz::Fail("stopped with no stop asked for");
        if (n >= expected.size()) fuzz::Fail("more lines than the input holds");
        const bool tooLong = expected[n].size() > maxLine;
        if (tooLong != (got == ControlLineReader::Got::TooLong))
            fuzz::Fail("line " + std::to_string(n) + " misjudged");
        if (tooLong) continue;
        if (line != expected[n]) fuzz::Fail("line " + std::to_string(n) + " read otherwise");
        const auto parsed = ParseControlCommand(line);
        if (const auto* c = std::get_if<ControlCommand>(&parsed)) {
            if (line.find('\0') != std::string::npos) fuzz::Fail("a line with a NUL byte taken");
            Check(*c);
        } else {
            CheckRefusal(line, std::get<std::string>(parsed));
        }
    }
    ::close(fd);
    if (n != expected.size()) fuzz::Fail("fewer lines than the input holds");
    return 0;
}
