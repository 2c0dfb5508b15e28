#pragma once

#include <filesystem>
#include <string>

// What the SDK host's screens say, by id in the game's text tables (assets/Texts). Every
// sentence is true of this desktop build. Look-ups are made on the main thread, as the
// screens are built.
namespace sdk_host::texts {

struct Page {
    std::string title;
    std::string body;
};

Page PrivacyPolicy(const std::filesystem::path& dataDir);
Page UserAgreement();
Page Feedback(const std::filesystem::path& dataDir);

inline constexpr const char* kAdvertBadge = "sdk.adBadge";
inline constexpr const char* kAdvertSpace = "sdk.adSpace";
inline constexpr const char* kInterstitialSpace = "sdk.interstitialSpace";
inline constexpr const char* kNativeInterstitialSpace = "sdk.nativeInterstitialSpace";
inline constexpr const char* kRewardTitle = "sdk.rewardTitle";
inline constexpr const char* kRewardBody = "sdk.rewardBody";
inline constexpr const char* kRewardReady = "sdk.rewardReady";
inline constexpr const char* kClaim = "sdk.claim";
inline constexpr const char* kClose = "sdk.close";
inline constexpr const char* kSkip = "sdk.skip";
inline constexpr const char* kExitQuestion = "sdk.exitQuestion";
inline constexpr const char* kExitYes = "sdk.exitYes";
inline constexpr const char* kExitNo = "sdk.exitNo";
inline constexpr const char* kSave = "sdk.save";
inline constexpr const char* kFeedbackPlaceholder = "sdk.feedbackPlaceholder";
inline constexpr const char* kFeedbackSaved = "sdk.feedbackSaved";
inline constexpr const char* kFeedbackEmpty = "sdk.feedbackEmpty";
inline constexpr const char* kFeedbackNotSaved = "sdk.feedbackNotSaved";
inline constexpr const char* kNoStore = "sdk.noStore";
inline constexpr const char* kNoGameCorner = "sdk.noGameCorner";

// The text of one of the ids above in the player's language.
std::string Get(const char* id);
std::string RewardCountdown(int seconds);
std::string SkipCountdown(int seconds);

} // namespace sdk_host::texts
