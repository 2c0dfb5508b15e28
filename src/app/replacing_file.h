#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// A file written beside its place, under a name of its own in the same folder, that takes
// the place of the file only once it is whole: until Commit, whatever was there stays as it
// was, and a file given up (Discard, or the object's end) leaves nothing behind.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile() { Discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the temporary file beside `file`; false, with the reason, when it cannot be made.
    bool Open(const std::filesystem::path& file, std::string& error);
    bool is_open() const { return fd_ >= 0; }
    std::ostream& stream() { return out_; }
    const std::filesystem::path& temporary() const { return temporary_; }

    // Flushes the text to the disk and renames it over the file.
    bool Commit(std::string& error);
    // Removes the temporary file; the file stays as it was.
    void Discard();

private:
    std::filesystem::path file_, temporary_;
    std::ofstream out_;
    int fd_ = -1;
};
