#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace zohost {

struct CrashReport {
    std::int32_t category = 0;
    std::string type;
    std::string message;
    std::string traceback;
    bool quitProgram = false;
};

// The game's exception reports, one JSON file each under crash/ in the data folder. The
// game decides itself whether to quit; the report only records what it asked for.
class CrashReports {
public:
    // The oldest reports go once there are more than this.
    static constexpr std::size_t kKeep = 100;

    void SetFolder(const std::filesystem::path& folder);
    // The file written, or an empty path when there is no data folder or it failed.
    std::filesystem::path Write(const CrashReport& report);

private:
    void Prune();

    std::mutex mutex_;
    std::filesystem::path folder_;
    std::uint64_t sequence_ = 0;
};

} // namespace zohost
