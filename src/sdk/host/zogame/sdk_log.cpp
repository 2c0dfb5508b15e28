#include "sdk/host/zogame/sdk_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sdk/host/zogame/file_io.h"

namespace zohost {
namespace {

// The game sends its own levels (Log 0 .. Exception 6, in the game's order); the file carries
// the letter Android gives each level of that name.
std::string PriorityTag(std::int32_t priority) {
    static constexpr const char* kTags = "VDIWAEE";
    if (priority >= 0 && priority <= 6) return std::string(1, kTags[priority]);
    return std::to_string(priority);
}

// One call, one line: a control character in the text cannot start a line of its own.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            static constexpr const char* kHex = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

void SdkLog::SetFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    file_ = folder.empty() ? std::filesystem::path() : folder / kLogFile;
    failing_ = false;
}

void SdkLog::Write(std::int32_t priority, const std::string& text) {
    Append(UtcTimestamp() + " " + PriorityTag(priority) + " " + Escaped(text));
}

void SdkLog::Note(const std::string& text) {
    Append(UtcTimestamp() + " I zogame: " + Escaped(text));
}

void SdkLog::Warn(const std::string& text) {
    std::fprintf(stderr, "zogame: %s\n", text.c_str());
    Append(UtcTimestamp() + " W zogame: " + Escaped(text));
}

void SdkLog::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (file_.empty()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    std::error_code ec;
    if (std::filesystem::file_size(file_, ec) > kRotateBytes && !ec) {
        std::filesystem::path old = file_;
        old.replace_filename("sdk-log.1.txt");
        std::filesystem::rename(file_, old, ec);
    }
    // Never through a link someone left in its place, nor into a named pipe, and only for the
    // player's eyes.
    const int fd =
        ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    const int openError = errno;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        // Said once, not for every line: a folder that cannot be written fails them all.
        if (!failing_)
            std::fprintf(stderr, "zogame: cannot write the SDK log %s (%s); its lines are left out\n",
                         file_.c_str(),
                         fd >= 0              ? "it is not a regular file"
                         : openError == ELOOP ? "it is a symbolic link"
                                              : std::strerror(openError));
        failing_ = true;
        return;
    }
    failing_ = false;
    if ((st.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
    WriteAll(fd, line + '\n');
    ::close(fd);
}

} // namespace zohost
