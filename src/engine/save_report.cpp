/*
 * Keeps the latest reason for each file whose save failed or was withheld, and limits how often
 * failures reach the log. Failed and Withheld both record through Mark, Saved drops the entry, and
 * Tell alone logs and restarts the quiet period.
 */
#include "engine/save_report.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

// A repeated failure replaces the reason in place, so the file keeps its position for unsaved().
void SaveReport::Mark(const std::string& file, const std::string& error) {
    auto it = std::find_if(unsaved_.begin(), unsaved_.end(), [&](const auto& u) { return u.first == file; });
    if (it == unsaved_.end())
        unsaved_.emplace_back(file, error);
    else
        it->second = error;
}

void SaveReport::Failed(const std::string& file, const std::string& error, double now) {
    Mark(file, error);
    // Told at 100, a failure at 159 is only counted; one at 160 is logged.
    if (told_ && now - toldAt_ < kRepeatAfter) {
        ++untold_;
        return;
    }
    Tell(error, now);
}

void SaveReport::Withheld(const std::string& file, const std::string& why) {
    Mark(file, why);
}

void SaveReport::Saved(const std::string& file) {
    std::erase_if(unsaved_, [&](const auto& u) { return u.first == file; });
}

void SaveReport::Tell(const std::string& why, double now) {
    std::string text = why + "; progress will not be saved";
    if (untold_ > 0) text += " (" + std::to_string(untold_) + " more saves failed in the last minute)";
    log().Warning(text);
    told_ = true;
    toldAt_ = now;
    untold_ = 0;
}

std::string SaveReport::unsaved() const {
    return unsaved_.empty() ? std::string() : unsaved_.front().second;
}

} // namespace engine
