#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The saved files of `folder` that a run starts from (kRecordedSaves), as (name, text): read
// before the game opens them, for the header of the run's recording.
std::vector<std::pair<std::string, std::string>> ReadRunSaves(const std::filesystem::path& folder);
// Puts the saved files the recorded run started from into the folder a replay plays in. A
// folder with saved files of its own keeps them: false, with what the replay then starts from.
bool PlaceRunSaves(const Recording& recording, const std::filesystem::path& folder, std::string* why);

// Starts writing the session's run down: to --record's file, and to the data folder's
// recordings, the oldest beyond the last three removed. Null, with the reason, when the
// --record file cannot be written; the data folder's copy is only said in the log.
// `saves` are the saved files the run started from (ReadRunSaves).
std::unique_ptr<RunRecorder> StartRecording(const Options& o, const SessionConfig& config, bool realTime,
                                            const std::string& gameVersion,
                                            std::vector<std::pair<std::string, std::string>> saves,
                                            GameSession& session, std::string* error);
