#include "sdk/host/zogame/file_io.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// A copy of a file kept aside, named <file>.broken-<seconds>[-<n>], n from 2.
struct KeptCopy {
    std::uint64_t stamp = 0;
    std::uint64_t n = 1;
    std::filesystem::path path;
};

// The copies of `file` kept aside so far, newest first: by the time in their names, then the
// number after it. (The engine keeps its own the same way; this library links no engine.)
std::vector<KeptCopy> KeptCopies(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".broken-";
    auto number = [](std::string_view s, std::uint64_t& out) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    std::vector<KeptCopy> copies;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const std::size_t dash = rest.find('-');
        KeptCopy c{0, 1, it->path()};
        if (!number(rest.substr(0, dash), c.stamp)) continue;
        if (dash != std::string_view::npos && !number(rest.substr(dash + 1), c.n)) continue;
        copies.push_back(std::move(c));
    }
    std::sort(copies.begin(), copies.end(), [](const KeptCopy& a, const KeptCopy& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.n > b.n;
    });
    return copies;
}

} // namespace

bool ReadText(const std::filesystem::path& file, std::string& text, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // The library's files are a few kilobytes; anything far larger is not one of them.
    constexpr std::size_t kLimit = 4u << 20;
    // Never blocks: a named pipe in a file's place would hold the game until someone wrote.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    std::string got;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        got.append(chunk, static_cast<std::size_t>(n));
        if (got.size() > kLimit) return fail("it is far too large");
    }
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
    const int fd =
        ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, text);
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
    const auto stamp = static_cast<std::uint64_t>(Now().seconds);
    const std::string base = file.string() + ".broken-" + std::to_string(stamp);
    const std::vector<KeptCopy> copies = KeptCopies(file);
    // A later file of the same second takes the higher number, even where older ones are gone.
    std::uint64_t first = 1;
    for (const KeptCopy& c : copies)
        if (c.stamp == stamp) first = std::max(first, c.n + 1);
    std::error_code ec;
    for (std::uint64_t i = first; i < first + 100; ++i) {
        const std::filesystem::path aside = i == 1 ? base : base + "-" + std::to_string(i);
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (ec) return {};
        // The newest few are enough to mend a file from; the one just made is always among
        // them, even where the clock went back.
        for (std::size_t k = kKeptAsideCopies - 1; k < copies.size(); ++k)
            std::filesystem::remove(copies[k].path, ec);
        return aside;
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
