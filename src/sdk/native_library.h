#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The device SDK's native libraries ("zogame", "zosdk"). They are opened only by absolute path
// from the executable's folder or the installation's lib/tripleheap (found from the executable,
// then in the configured prefix), never through the loader's search path or the current folder,
// and only a file that neither group nor others can change, in a folder they cannot change,
// owned by root or this user, so nothing outside the installation can slip a library in.
class NativeLibrary {
public:
    // The address of `entryPoint` in lib<library>.so, or nullptr when the library or the entry is
    // missing. A library that could not be opened is tried again on the next call; the first
    // failure is logged once, naming the places it was looked for.
    static void* Symbol(const std::string& library, const char* entryPoint);

    // Where lib<library>.so is looked for, in order.
    static std::vector<std::filesystem::path> Candidates(const std::string& library);

    // Why `file` must not be loaded (writable by group or others, it or its folder, or owned by
    // someone else); empty when it may be.
    static std::string Untrusted(const std::filesystem::path& file);

    // Tests load a stand-in library from a folder of their own; an empty path restores the
    // installation folder. A relative folder is refused: nothing loads from it.
    static void SetFolder(std::filesystem::path folder);

    // Changes whenever what Symbol answers may have changed (a new folder, a new game), so that
    // cached entry points are resolved again.
    static std::uint64_t Generation();
};
