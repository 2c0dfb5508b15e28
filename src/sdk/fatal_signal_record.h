#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What C++ cannot catch: a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) ends the
// process before anything can be reported. The handler leaves a small record in the data folder
// with async-signal-safe calls only, then lets the default action end the process; the next
// launch reports the record through the SDK and removes it.
class FatalSignalRecord {
public:
    struct Pending {
        int number = 0;
        std::string name; // "SIGSEGV"
    };

    // "<data folder>/crash/pending-signal.txt"
    static std::filesystem::path PathIn(const std::filesystem::path& dataDir);

    // Prepares the record's path (the folder is made now, not in the handler) and installs the
    // handlers once per process. False when the folder cannot be made.
    static bool Install(const std::filesystem::path& recordPath);
    // The handlers stay, but write nothing (a new game, or a crash already reported).
    static void Disarm();
    // A Java VM shares the process: it takes SIGSEGV and the rest for its own null checks and
    // safepoints, and writes its own crash log for a fatal one, so Install installs nothing
    // from now on. Call it before the game starts.
    static void LeaveSignalsToJava();

    // The record a previous run left, if any.
    static std::optional<Pending> Read(const std::filesystem::path& recordPath);
    static void Remove(const std::filesystem::path& recordPath);

    // "SIGSEGV" for 11; nullptr for a signal that is not handled.
    static const char* Name(int number);
};
