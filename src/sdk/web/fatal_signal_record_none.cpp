// A browser has no signals: a fatal error ends the page, which the next visit cannot see, so
// there is never a record to leave or report.
#include "sdk/fatal_signal_record.h"

std::filesystem::path FatalSignalRecord::PathIn(const std::filesystem::path& dataDir) {
    return dataDir / "crash" / "pending-signal.txt";
}

bool FatalSignalRecord::Install(const std::filesystem::path&) {
    return true;
}

void FatalSignalRecord::Disarm() {}

void FatalSignalRecord::NameRecordings(const std::vector<std::string>&) {}

void FatalSignalRecord::SetLastWrites(LastWrites) {}

std::optional<FatalSignalRecord::Pending> FatalSignalRecord::Read(const std::filesystem::path&) {
    return std::nullopt;
}

void FatalSignalRecord::Remove(const std::filesystem::path&) {}

const char* FatalSignalRecord::Name(int) {
    return nullptr;
}
