#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The player's data folder: $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
std::filesystem::path DefaultDataFolder(const std::string& app);
// Makes sure the folder exists; false with a message otherwise.
bool PrepareDataFolder(const std::filesystem::path& folder, std::string* error);
// Whether a file can be made in the folder; false with the system's reason otherwise.
bool DataFolderWritable(const std::filesystem::path& folder, std::string* reason);

} // namespace engine
