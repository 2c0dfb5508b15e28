#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// What the player hears of the saves of their files. A failed save is said in the log as a
// warning, that progress will not be saved and why, then at most once a minute while saves go
// on failing, whichever file fails: a folder that cannot be written fails them all, every
// frame. A file counts as unsaved from its failed save until one of it works.
class SaveReport {
public:
    static constexpr double kRepeatAfter = 60.0; // seconds

    // `now`: seconds on the run's real clock.
    void Failed(const std::string& file, const std::string& error, double now);
    // Not saved on purpose (it would overwrite the only copy of a damaged file); the caller has
    // said why.
    void Withheld(const std::string& file, const std::string& why);
    void Saved(const std::string& file);
    // Says that nothing can be saved (the data folder cannot be written) as a failure would be
    // said, before any file has failed.
    void Tell(const std::string& why, double now);

    // Why the first file still unsaved was not saved, or "" when none is.
    std::string unsaved() const;

private:
    void Mark(const std::string& file, const std::string& error);

    std::vector<std::pair<std::string, std::string>> unsaved_; // file and why, first failed first
    bool told_ = false;
    double toldAt_ = 0.0;
    int untold_ = 0; // failures since the last telling
};

} // namespace engine
