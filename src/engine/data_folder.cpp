#include "engine/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace engine {

std::filesystem::path DefaultDataFolder(const std::string& app) {
    // A relative XDG_DATA_HOME is ignored like an empty one, and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / app;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / app;
    return std::filesystem::current_path() / ("." + app);
}

bool PrepareDataFolder(const std::filesystem::path& folder, std::string* error) {
    std::error_code ec;
    const bool made = !std::filesystem::exists(folder, ec);
    std::filesystem::create_directories(folder, ec);
    std::error_code notFolder;
    if (!std::filesystem::is_directory(folder, notFolder)) {
        // create_directories is content with a file of that name; the reason is then that one.
        const std::string why = ec          ? ec.message()
                                : notFolder ? notFolder.message()
                                            : "a file of that name is there";
        if (error) *error = "cannot create the data folder " + folder.string() + ": " + why;
        return false;
    }
    // A folder the game makes is the player's alone, as everything in it is; one that was
    // there before keeps what its owner gave it.
    if (made) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    return true;
}

bool DataFolderWritable(const std::filesystem::path& folder, std::string* reason) {
    // mkstemp replaces the X's in this buffer, and unlink needs the resulting name.
    std::string probe = (folder / ".write-test-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace engine
