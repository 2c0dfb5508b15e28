/*
 * Looks up the host's wording in the engine's text tables by id, and formats the sentences that
 * carry a folder or a number of seconds through a named placeholder.
 */
#include "sdk/host/host_texts.h"

#include "engine/engine.h"

namespace sdk_host::texts {
namespace {

// An empty path gives the looked-up "sdk.noDataFolder" text, so the page does not show a blank
// where the folder goes.
std::string Folder(const std::filesystem::path& dataDir) {
    return dataDir.empty() ? Get("sdk.noDataFolder") : dataDir.string();
}

} // namespace

std::string Get(const char* id) {
    return engine::texts().Get(id);
}

Page PrivacyPolicy(const std::filesystem::path& dataDir) {
    return {Get("sdk.privacy.title"),
            engine::texts().Format("sdk.privacy.body", {{"folder", Folder(dataDir)}})};
}

Page UserAgreement() {
    return {Get("sdk.terms.title"), Get("sdk.terms.body")};
}

Page Feedback(const std::filesystem::path& dataDir) {
    return {Get("sdk.feedback.title"),
            engine::texts().Format("sdk.feedback.body", {{"folder", Folder(dataDir)}})};
}

// The number goes in as plain decimal text: 5 seconds fills "n" with "5".
std::string RewardCountdown(int seconds) {
    return engine::texts().Format("sdk.rewardCountdown", {{"n", std::to_string(seconds)}});
}

std::string SkipCountdown(int seconds) {
    return engine::texts().Format("sdk.skipCountdown", {{"n", std::to_string(seconds)}});
}

} // namespace sdk_host::texts
