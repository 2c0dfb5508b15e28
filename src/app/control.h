#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

class GameSession;

// The line protocol of --control: one JSON object per line in, one JSON line out. Time moves
// only when a command steps it, so a script replays exactly.
class ControlServer {
public:
    explicit ControlServer(GameSession& session) : session_(session) {}
    // Answers one command line. Sets `quit` when the client asked to end.
    nlohmann::json Handle(const std::string& line, bool& quit);
    // Serves the lines read from `in` until end of input, a quit command, the game's quit, a
    // stop request (a signal) or an answer that cannot be written.
    void Serve(int in, std::ostream& out);

    // A longer line is refused unread.
    static constexpr std::size_t kMaxLine = std::size_t{1} << 20;

private:
    GameSession& session_;
};
