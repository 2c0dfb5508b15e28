#pragma once

// What the fuzz targets share: a scratch folder of the process's own, the only place they
// write, and a way to fail that libFuzzer reports with the input that caused it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz {

// Reported as a crash, so the input is kept and the run fails.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

// Made under the system's temporary folder on first use and removed at exit. Each process
// has its own, so parallel runs (-jobs, ctest -j) never meet.
class Scratch {
public:
    static const std::filesystem::path& Folder() { return Get().folder_; }

    // Leaves the folder empty: one input's files never meet the next one's.
    static void Clear() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

    // Writes `size` bytes to `name` inside the folder (its folders made) and returns its path.
    static std::filesystem::path Write(const std::filesystem::path& name, const std::uint8_t* data,
                                       std::size_t size) {
        const std::filesystem::path file = Folder() / name;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) Fail("cannot write " + file.string());
        return file;
    }
    static std::filesystem::path Write(const std::filesystem::path& name, const std::string& text) {
        return Write(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }

private:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tripleheap-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Fail("cannot make a scratch folder under " + pattern);
        folder_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }

    std::filesystem::path folder_;
};

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
