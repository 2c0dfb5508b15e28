#pragma once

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
    // Serves until end of input or a quit command.
    void Serve(std::istream& in, std::ostream& out);

private:
    GameSession& session_;
};
