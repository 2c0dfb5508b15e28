#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/recording_file.h"
#include "app/run_recorder.h"

struct Options;
struct SessionConfig;
class GameSession;

// Reads the recording --replay names and checks it against the other flags; nullopt with
// what is wrong (the game then stops before it touches the data folder).
std::optional<Recording> LoadReplay(const Options& o, const std::string& gameVersion, std::string* error);
// Makes the session's configuration the recording's: seed, language, channel, adverts, step,
// screen and day.
void ApplyReplay(const Recording& recording, SessionConfig& config);

// Starts writing the session's run down: to --record's file, and to the data folder's
// recordings, the oldest beyond the last three removed. Null, with the reason, when the
// --record file cannot be written; the data folder's copy is only said in the log.
std::unique_ptr<RunRecorder> StartRecording(const Options& o, const SessionConfig& config, bool realTime,
                                            const std::string& gameVersion, GameSession& session,
                                            std::string* error);
