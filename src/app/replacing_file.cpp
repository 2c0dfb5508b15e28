/*
 * Writes new contents to a temporary file and renames it over the destination once complete. Open
 * creates that file and holds it two ways: out_ takes the caller's text, while fd_ reserves the
 * name and later syncs the data. Commit or Discard ends the attempt, and Open may then be called
 * again.
 */
#include "app/replacing_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReplacingFile::Open(const std::filesystem::path& file, std::string& error) {
    Discard();
    // In the same folder, so the rename stays on one file system and is atomic.
    const std::filesystem::path base = file.parent_path() / file.filename();
    // Only a taken name moves on to the next: ".partial-<pid>", then the same with "-1" up to
    // "-99". O_EXCL keeps another writer's file from being reused.
    for (int n = 0; n < 100 && fd_ < 0; ++n) {
        temporary_ = base;
        temporary_ += ".partial-" + std::to_string(::getpid()) + (n ? "-" + std::to_string(n) : "");
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error = "cannot write beside " + file.string() + ": " + std::strerror(errno);
        temporary_.clear();
        return false;
    }
    // A file replaced keeps who may read it.
    struct stat was;
    // fchmod ignores the umask, so a 0600 file stays 0600 although the temporary was created with
    // 0666.
    if (::stat(file.c_str(), &was) == 0 && S_ISREG(was.st_mode)) ::fchmod(fd_, was.st_mode & 07777);
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write " + temporary_.string();
        Discard();
        return false;
    }
    file_ = file;
    return true;
}

bool ReplacingFile::Commit(std::string& error) {
    if (fd_ < 0) {
        error = "nothing to write";
        return false;
    }
    out_.flush();
    const bool written = static_cast<bool>(out_);
    out_.close();
    int why = written ? 0 : EIO;
    // The sync comes before the rename, so the final name never points at data not yet synced. The
    // first error is kept in `why`, and any error skips the rename.
    if (!why && ::fsync(fd_) != 0) why = errno;
    if (::close(fd_) != 0 && !why) why = errno;
    fd_ = -1;
    if (!why && std::rename(temporary_.c_str(), file_.c_str()) != 0) why = errno;
    if (why) {
        std::remove(temporary_.c_str());
        temporary_.clear();
        error = "writing " + file_.string() + " failed: " + std::strerror(why);
        return false;
    }
    temporary_.clear();
    return true;
}

// Does nothing after a Commit, which leaves fd_ at -1 and temporary_ empty.
void ReplacingFile::Discard() {
    if (out_.is_open()) out_.close();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}
