#pragma once

#include <filesystem>
#include <string>

// The data folder keeps the recordings of the game's last runs, for a player to hand over the
// one that went wrong: recordings/run-<local time>.jsonl.
inline constexpr const char* kRecordingsFolder = "recordings";
inline constexpr int kKeptRecordings = 3;

// A name for the new run's recording that no kept one has, later than theirs; the folder is
// made. Empty when it cannot be.
std::filesystem::path NewRunRecording(const std::filesystem::path& dataDir, std::string* error);
// Removes the oldest recordings beyond kKeptRecordings.
void PruneRunRecordings(const std::filesystem::path& dataDir);
