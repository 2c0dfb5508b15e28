#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/game_session.h"

// One line of the --control protocol, read and checked before anything of the game runs.
struct ControlCommand {
    enum class Name {
        Step,
        Seconds,
        Key,
        Text,
        Pointer,
        Click,
        Tap,
        Screenshot,
        Prefs,
        State,
        Tree,
        Log,
        Quit
    };
    Name name = Name::Step;
    long long frames = 1;    // step
    double seconds = 0;      // seconds
    std::uint64_t since = 0; // log
    // The key's name, the typed text, the object's path (tree: "" for every root) or the PNG file.
    std::string text;
    GameSession::Phase phase = GameSession::Phase::Down; // key, pointer
    double x = 0, y = 0;                                 // pointer
};

// The command on a line, or the error to answer it with.
std::variant<ControlCommand, std::string> ParseControlCommand(const std::string& line);

// Lines from a file descriptor, read in bounded pieces: a stop request is seen while waiting,
// and an overlong line is skipped without ever being held whole.
class ControlLineReader {
public:
    enum class Got { Line, TooLong, End, Stopped };
    ControlLineReader(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine), buffer_(64 * 1024) {}

    Got Next(std::string& line);

private:
    Got Fill();

    int fd_;
    std::size_t maxLine_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
};
