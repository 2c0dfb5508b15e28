/*
 * Reads whole files up to a size limit, replaces files in one step and keeps unusable ones under a
 * new name. Failures come back as a return value, with a message if the caller passed a string for
 * it. The two functions that change the disk call a shared observer, and only after they have
 * succeeded.
 */
#include "engine/file_io.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {

std::atomic<void (*)()> g_writeObserver{nullptr};

void Written() {
    // Loaded once into a local, so a change to null between the test and the call does no harm.
    // The observer runs on the thread that wrote.
    if (auto observer = g_writeObserver.load()) observer();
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
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    // Read one byte past the limit, so a file that grows while it is read is caught too.
    std::string got;
    char chunk[64 * 1024];
    // The last, short chunk makes read() fail but still counts through gcount(). A file of 100,000
    // bytes comes as 65,536 and then 34,464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        got.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (got.size() > limit)
            return fail("larger than " + std::to_string(limit) +
                        " bytes, more than this game ever writes or reads");
    }
    if (in.bad()) return fail("cannot be read");
    // Set only on success; on failure the caller's text stays as it was.
    text = std::move(got);
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& file, const std::string& text, std::string* error) {
    std::error_code ec;
    // The error is not looked at here: if the folder is not there, open() fails below and reports
    // why.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    int why = 0;
    while (left > 0) {
        // write() may take only part of the data, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
            why = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content. errno is copied at once because later calls may change it.
    if (ok && ::fsync(fd) != 0) ok = false, why = errno;
    // Closes even after a failure, but then keeps the first error as the reason.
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
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string base = file.string() + ".broken-" + std::to_string(stamp);
    std::filesystem::path aside = base;
    std::error_code ec;
    // Two damaged files in one second must not overwrite each other.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = base + "-" + std::to_string(n);
    if (how == Aside::Move)
        std::filesystem::rename(file, aside, ec);
    else
        std::filesystem::copy_file(file, aside, ec);
    // The rename or copy sets ec afresh, so an error from the exists() checks does not count here.
    if (ec) {
        if (error)
            *error = "cannot keep " + file.string() + " aside as " + aside.string() + ": " + ec.message();
        return {};
    }
    Written();
    return aside;
}

} // namespace engine
