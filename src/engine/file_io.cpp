#include "engine/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

std::atomic<void (*)()> g_writeObserver{nullptr};

void Written() {
    // Loaded once into a local, so a change to null between the test and the call does no harm.
    // The observer runs on the thread that wrote.
    if (auto observer = g_writeObserver.load()) observer();
}

std::string NotRegular(mode_t mode) {
    const char* what = S_ISFIFO(mode)                   ? "a named pipe"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "not a plain file";
    return std::string("is not a regular file (") + what + ")";
}

// A copy of a file kept aside, named <file>.broken-<seconds>[-<n>], n from 2.
struct KeptCopy {
    std::uint64_t stamp = 0;
    std::uint64_t n = 1;
    std::filesystem::path path;
};

// The copies of `file` kept aside so far, newest first: by the time in their names, then the
// number after it. Files that only look like copies are not among them.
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

void SetFileWriteObserver(void (*observer)()) {
    g_writeObserver.store(observer);
}

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string* error,
              std::uintmax_t limit) {
    auto fail = [&](const std::string& why) {
        if (error) *error = file.string() + ": " + why;
        return false;
    };
    // Never blocks: a named pipe in a file's place would hold the game until someone wrote.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(NotRegular(st.st_mode));
    // Read one byte past the limit, so a file that grows while it is read is caught too.
    std::string got;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        got.append(chunk, static_cast<std::size_t>(n));
        if (got.size() > limit)
            return fail("larger than " + std::to_string(limit) +
                        " bytes, more than this game ever writes or reads");
    }
    text = std::move(got);
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& file, const std::string& text, std::string* error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    // Not blocking on a named pipe left in the temporary's place, nor writing into one.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    if (struct stat st{}; ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "cannot write " + tmp.string() + ": it " + NotRegular(st.st_mode);
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    int why = 0;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
            why = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false, why = errno;
    if (::close(fd) != 0 && ok) ok = false, why = errno;
    if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) ok = false, why = errno;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        if (error) *error = "cannot write " + file.string() + ": " + std::strerror(why);
        return false;
    }
    Written();
    return true;
}

std::filesystem::path KeepFileAside(const std::filesystem::path& file, Aside how, std::string* error) {
    const auto stamp = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const std::string base = file.string() + ".broken-" + std::to_string(stamp);
    const std::vector<KeptCopy> copies = KeptCopies(file);
    // Two damaged files in one second must not overwrite each other, and the later one takes
    // the higher number even where older ones of that second are gone.
    std::uint64_t n = 1;
    for (const KeptCopy& c : copies)
        if (c.stamp == stamp) n = std::max(n, c.n + 1);
    std::error_code ec;
    std::filesystem::path aside;
    for (;; ++n) {
        aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    if (how == Aside::Move)
        std::filesystem::rename(file, aside, ec);
    else
        std::filesystem::copy_file(file, aside, ec);
    if (ec) {
        if (error)
            *error = "cannot keep " + file.string() + " aside as " + aside.string() + ": " + ec.message();
        return {};
    }
    // The newest few are enough to mend a file from; the one just made is always among them,
    // even where the clock went back.
    for (std::size_t i = kKeptAsideCopies - 1; i < copies.size(); ++i)
        std::filesystem::remove(copies[i].path, ec);
    Written();
    return aside;
}

} // namespace engine
