/*
 * Reads and writes small files whole, moves unusable ones aside, formats UTC time, and converts
 * JSON and C text. File failures come back as false or an empty path, refused JSON as a discarded
 * value, so callers test the result. WriteAtomic sends its bytes through WriteAll before renaming,
 * and no state is held between calls.
 */
#include "sdk/host/zogame/file_io.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zohost {
namespace {

struct WallClock {
    std::tm utc{};
    int millis = 0;
    std::int64_t seconds = 0;
};

WallClock Now() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    WallClock w;
    // Both parts come from one clock reading, so they cannot disagree: 1714564800123 ms gives
    // second 1714564800 and 123 millis.
    w.seconds = ms / 1000;
    w.millis = static_cast<int>(ms % 1000);
    const std::time_t t = static_cast<std::time_t>(w.seconds);
    gmtime_r(&t, &w.utc);
    return w;
}

std::string Format(const char* pattern, const WallClock& w) {
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, pattern, &w.utc);
    return std::string(buf, n);
}

} // namespace

bool ReadText(const std::filesystem::path& file, std::string& text) {
    // The library's files are a few kilobytes; anything far larger is not one of them.
    constexpr std::size_t kLimit = 4u << 20;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string got;
    char chunk[64 * 1024];
    // The last read usually comes up short and fails, yet gcount still tells how many bytes it
    // got; the loop ends once a read brings none.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        got.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (got.size() > kLimit) return false;
    }
    if (in.bad()) return false;
    // Assigned only here, so a failed read leaves the caller's string as it was.
    text = std::move(got);
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAtomic(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text);
    // fsync and close stand before `&& ok` so that they run even after a failed write. The fsync
    // has to precede the rename, or a crash could leave the final name on data that never reached
    // the disk.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return !folder.empty();
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) MakePrivateFolder(parent);
    // mkdir also fails when something else made the folder meanwhile, which is_directory then
    // accepts. A parent that could not be made shows up here too.
    return ::mkdir(folder.c_str(), 0700) == 0 || std::filesystem::is_directory(folder, ec);
}

std::filesystem::path KeepAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".broken-" + std::to_string(Now().seconds);
    std::error_code ec;
    for (int i = 1; i < 100; ++i) {
        const std::filesystem::path aside = i == 1 ? base : base + "-" + std::to_string(i);
        // rename would replace an existing file, so taken names are skipped: the second file
        // within one second gets "-2", and past "-99" the result is empty.
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        return ec ? std::filesystem::path() : aside;
    }
    return {};
}

std::string UtcTimestamp() {
    const WallClock w = Now();
    char ms[8];
    std::snprintf(ms, sizeof ms, ".%03dZ", w.millis);
    return Format("%Y-%m-%dT%H:%M:%S", w) + ms;
}

std::string FileStamp() {
    const WallClock w = Now();
    char ms[8];
    std::snprintf(ms, sizeof ms, "-%03d", w.millis);
    return Format("%Y%m%d-%H%M%S", w) + ms;
}

std::string Dump(const nlohmann::ordered_json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json ParseJson(const std::string& text) {
    // Arrays and objects counted outside strings, which is exact for valid JSON.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, so a bracket following it is not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

void CopyOut(const std::string& text, char* buffer, std::int32_t size) {
    if (!buffer || size <= 0) return;
    // One byte is reserved for the NUL. With size 2 and a two-byte "é", n starts at 1, text[1] is
    // a continuation byte, and n drops to 0: the buffer holds an empty string.
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    // Back off continuation bytes so a cut never leaves half a character.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace zohost
