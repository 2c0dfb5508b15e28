#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/control.h"

// One request line to a control server, as a client sends it; the answer, whatever it quits.
inline nlohmann::json Ask(ControlServer& server, const std::string& line) {
    bool quit = false;
    return server.Handle(line, quit);
}
