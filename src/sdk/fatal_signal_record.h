#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What C++ cannot catch: a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) ends the
// process before anything can be reported. The handler leaves a small record in the data folder
// with async-signal-safe calls only, then lets the process end as it would have without it: a
// signal sent to the game by the default action, a fault of the processor by whatever handled
// it before (the default action, or a sanitizer that reports it with its stack). The next
// launch reports the record through the SDK and removes it.
class FatalSignalRecord {
public:
    struct Pending {
        int number = 0;
        std::string name;                    // "SIGSEGV"
        std::vector<std::string> recordings; // what the run was being recorded to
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

    // The files the run is being recorded to, named in the record after the signal; set before
    // the run's frames, on the game's thread. A name holding a line break is left out.
    static void NameRecordings(const std::vector<std::string>& names);
    // Called by the handler before the record is written, once, on the thread the signal came
    // to: it may only do what a signal handler may (write(), no allocation, no lock). Null: none.
    using LastWrites = void (*)();
    static void SetLastWrites(LastWrites writes);

    // The record a previous run left, if any.
    static std::optional<Pending> Read(const std::filesystem::path& recordPath);
    static void Remove(const std::filesystem::path& recordPath);

    // "SIGSEGV" for 11; nullptr for a signal that is not handled.
    static const char* Name(int number);
};
