/*
 * Names, lists and removes the recordings in the data folder, telling their age from the file
 * names alone. Stamp writes a time so that text order is time order, Kept sorts by it,
 * NewRunRecording picks a name after the last one, and PruneRunRecordings deletes from the front.
 */
#include "app/run_recordings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

// The kept recordings' names, oldest first: their names hold their times.
std::vector<std::filesystem::path> Kept(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> kept;
    std::error_code ec;
    // A folder that cannot be opened sets ec and leaves the list empty instead of throwing.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("run-") && name.ends_with(".jsonl") && it->is_regular_file(ec))
            kept.push_back(it->path());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::string Stamp(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&s, &local);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    char frac[8];
    // Padded to three digits to keep the text order: "-005" sorts before "-010", while "-5" would
    // sort after "-10".
    std::snprintf(frac, sizeof frac, "-%03d", static_cast<int>(ms));
    return std::string(buf, n) + frac;
}

} // namespace

std::filesystem::path NewRunRecording(const std::filesystem::path& dataDir, std::string* error) {
    const std::filesystem::path folder = dataDir / kRecordingsFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
        return {};
    }
    const std::vector<std::filesystem::path> kept = Kept(folder);
    // Later than every kept one, so that the name order stays the order of the runs.
    auto t = std::chrono::system_clock::now();
    // Stepping by a millisecond gets past a run named in the same millisecond, or a clock set back
    // by up to about 100 seconds; beyond that it gives up.
    for (int i = 0; i < 100000; ++i, t += std::chrono::milliseconds(1)) {
        std::filesystem::path file = folder / ("run-" + Stamp(t) + ".jsonl");
        if (kept.empty() || file > kept.back()) return file;
    }
    if (error) *error = "the kept recordings in " + folder.string() + " are dated in the future";
    return {};
}

void PruneRunRecordings(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> kept = Kept(dataDir / kRecordingsFolder);
    // With five files and three to keep, i takes 0 and 1, the two oldest. Adding on the left
    // avoids an unsigned subtraction that would wrap with fewer files.
    for (std::size_t i = 0; i + kKeptRecordings < kept.size(); ++i) {
        std::error_code ec;
        if (!std::filesystem::remove(kept[i], ec) && ec)
            engine::log().Warning("cannot remove the old recording " + kept[i].string() + ": " +
                                  ec.message());
    }
}
